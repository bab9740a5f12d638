#include "core/LevelFile.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
std::vector<std::uint8_t> withCount(std::int32_t count, int records)
{
    std::vector<ObjectRecord> r(static_cast<std::size_t>(records));
    auto bytes = ObjectList::write(r);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(count) >> (8 * i)) & 0xFF);
    return bytes;
}
} // namespace

TEST(LevelFileTest, SectionSizeByKind)
{
    const std::pair<int, std::size_t> cases[] = {{0, 24}, {1, 28}, {2, 28}, {3, 36}, {4, 32}, {5, 100}, {6, 32}, {7, 96}, {8, 24}, {-3, 24}, {99, 24}};
    for (auto [type, size] : cases) {
        EXPECT_EQ(LevelFile::fileSize(type), size) << type;
        LevelFile f;
        f._type = type;
        EXPECT_EQ(f.write().size(), size) << type;
    }
}

TEST(LevelFileTest, ShortFilesAreNoLevel)
{
    const struct {
        int type;
        std::size_t keep;
        bool whole;
    } cases[] = {{0, 0, false}, {0, 19, false}, {0, 23, false}, {0, 24, true}, {5, 99, false}, {5, 100, true},
                 {7, 95, false}, {7, 96, true}, {3, 35, false}};
    for (const auto& c : cases) {
        LevelFile f;
        f._type = c.type;
        auto bytes = f.write();
        bytes.resize(c.keep);
        std::string reason;
        EXPECT_EQ(LevelFile::parse(bytes, &reason).has_value(), c.whole) << c.type << " cut to " << c.keep;
        EXPECT_EQ(reason.empty(), c.whole);
    }
}

TEST(LevelFileTest, ObjectListReadsOnlyWholeRecords)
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
    cut.pop_back();
    EXPECT_EQ(ObjectList::parse(cut).size(), 1u);
}

TEST(LevelFileTest, HardFlagIsAnyNonZeroByte)
{
    EXPECT_FALSE(HardFlag::parse({}));
    EXPECT_FALSE(HardFlag::parse({0}));
    EXPECT_TRUE(HardFlag::parse({1}));
    EXPECT_TRUE(HardFlag::parse({0x80, 0}));
}
