/*
 * Checks what ObjectList::parse reads when a list's stated count and its content disagree. Most
 * cases patch the count in bytes made by ObjectList::write, then compare the records read and
 * whether a damage message was left.
 */
#include "core/ObjectList.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
std::vector<std::uint8_t> withCount(std::int32_t count, int records)
{
    std::vector<ObjectRecord> r(static_cast<std::size_t>(records));
    auto bytes = ObjectList::write(r);
    // The count is the first four bytes, low byte first; the records behind it stay as written.
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(count) >> (8 * i)) & 0xFF);
    return bytes;
}
} // namespace

TEST(ObjectListTest, ReadsOnlyWholeRecords)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t read;
        bool damaged;
    } cases[] = {
        {"exact", withCount(3, 3), 3, false},
        {"count above records", withCount(5, 2), 2, true},
        {"count below records", withCount(1, 2), 1, true},
        {"negative count", withCount(-1, 2), 0, true},
        {"huge count", withCount(INT_MAX, 1), 1, true},
        {"shorter than the count", {1, 0, 0}, 0, true},
        {"empty list", withCount(0, 0), 0, false},
    };
    for (const auto& c : cases) {
        std::string damage;
        EXPECT_EQ(ObjectList::parse(c.bytes, &damage).size(), c.read) << c.name;
        EXPECT_EQ(!damage.empty(), c.damaged) << c.name;
    }
    auto cut = withCount(2, 2);
    // One byte short, the second record is no longer whole, so only the first is read.
    cut.pop_back();
    EXPECT_EQ(ObjectList::parse(cut).size(), 1u);
}
