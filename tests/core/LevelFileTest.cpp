/*
 * Checks how many bytes LevelFile writes for each level type, how parse treats input that was cut
 * short, and which first byte marks a level as hard.
 */
#include "core/LevelFile.h"
#include "core/ObjectList.h"

#include <gtest/gtest.h>



TEST(LevelFileTest, SectionSizeByKind)
{
    // Types outside the known range, such as -3 and 99, must write the same 24 bytes as type 0
    // instead of failing.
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
        // Cuts a full file to keep bytes: type 5 writes 100, so 99 is refused with a reason, while
        // 100 parses and leaves the reason empty.
        bytes.resize(c.keep);
        std::string reason;
        EXPECT_EQ(LevelFile::parse(bytes, &reason).has_value(), c.whole) << c.type << " cut to " << c.keep;
        EXPECT_EQ(reason.empty(), c.whole);
    }
}

TEST(LevelFileTest, HardFlagIsAnyNonZeroFirstByte)
{
    EXPECT_FALSE(LevelFile::isHard({}));
    EXPECT_FALSE(LevelFile::isHard({0}));
    EXPECT_TRUE(LevelFile::isHard({1}));
    EXPECT_TRUE(LevelFile::isHard({0x80, 0}));
}
