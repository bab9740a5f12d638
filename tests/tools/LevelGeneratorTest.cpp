/*
 * Builds levels from the design file in the source tree and checks them as data, without playing
 * them. The tests look at the mix of kinds, at reading back what was written, at how difficulty
 * moves from the first hundred levels to the last, at whether two written trees agree byte for
 * byte, and at how bot records change the star table. Level numbers start at 1 while the list of
 * stages starts at 0, so lookups by number subtract one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "core/GameManager.h"
#include "engine/platform/Files.h"
#include "targets/Obstacle.h"
#include "tools/LevelGenerator.h"

namespace {

LevelGenerator generator()
{
    std::string error;
    auto design = LevelDesign::load(std::string(LOBTOSS_SOURCE_DIR) + "/content/design/levels.json", &error);
    EXPECT_TRUE(design) << error;
    return LevelGenerator(std::move(*design));
}

TEST(LevelGeneratorTest, LadderIntroducesEveryKindAndNeverOneShot)
{
    const auto stages = generator().stages();
    ASSERT_EQ(stages.size(), 1000u);
    std::set<int> kinds;
    for (const auto& l : stages) {
        kinds.insert(l.file._type);
        EXPECT_NE(l.file._type, GameManager::ONESHOT);
        EXPECT_GT(l.file._limit, 0) << l.number;
    }
    EXPECT_EQ(kinds.size(), 8u);
    EXPECT_EQ(stages[0].file._type, GameManager::CAN);  // the throwing lesson
    EXPECT_EQ(stages[5].file._type, GameManager::CAN);  // the power lesson
    int cansInChain = 0;
    // Both ends count, so this covers 421 levels, and each can level among them adds one.
    for (int n = 80; n <= 500; ++n)
        cansInChain += stages[static_cast<std::size_t>(n - 1)].file._type == GameManager::CAN;
    EXPECT_GT(cansInChain, 100);
}

TEST(LevelGeneratorTest, EveryFileRoundTripsThroughTheReaders)
{
    const LevelGenerator g = generator();
    for (int n : {1, 8, 16, 26, 36, 46, 56, 66, 500, 1000}) {
        const GeneratedLevel l = g.stage(n);
        auto back = LevelFile::parse(l.file.write());
        ASSERT_TRUE(back) << n;
        // Comparing the bytes of a second write covers the whole level file at once: a value the
        // reader lost or changed would come out differently. The object list below is compared
        // only by its count and by the damage text staying empty.
        EXPECT_EQ(back->write(), l.file.write());
        std::string damage;
        EXPECT_EQ(ObjectList::parse(ObjectList::write(l.objects), &damage).size(), l.objects.size());
        EXPECT_TRUE(damage.empty()) << damage;
    }
}

TEST(LevelGeneratorTest, DifficultyGrows)
{
    const auto stages = generator().stages();
    // Takes level numbers with both ends included and averages over the can levels only, so other
    // kinds in the range do not shift the result. A range without can levels gives 0 instead of
    // dividing by zero.
    auto average = [&](int from, int to, auto value) {
        double sum = 0;
        int n = 0;
        for (int i = from; i <= to; ++i) {
            const auto& l = stages[static_cast<std::size_t>(i - 1)];
            if (l.file._type != GameManager::CAN)
                continue;
            sum += value(l);
            ++n;
        }
        return n ? sum / n : 0.0;
    };
    auto cans = [](const GeneratedLevel& l) {
        return static_cast<double>(std::count_if(l.objects.begin(), l.objects.end(), [](const ObjectRecord& r) {
            return r.type == Obstacle::CAN || r.type == Obstacle::CAN_WOOD || r.type == Obstacle::CAN_IRON;
        }));
    };
    // Slack is the balls left over if each can took one ball: a limit of 6 with 4 cans gives 2.
    auto slack = [&](const GeneratedLevel& l) { return l.file._limit - cans(l); };
    auto wind = [](const GeneratedLevel& l) { return static_cast<double>(l.file._windMax); };
    EXPECT_LT(average(1, 100, cans), average(901, 1000, cans));
    EXPECT_GT(average(1, 100, slack), average(901, 1000, slack));
    EXPECT_LT(average(1, 100, wind), average(901, 1000, wind));
}

TEST(LevelGeneratorTest, TwoRunsWriteIdenticalBytes)
{
    // The process id keeps test processes running at the same time out of each other's folders.
    const auto root = std::filesystem::temp_directory_path() / ("levelgen-" + std::to_string(::getpid()));
    const LevelGenerator g = generator();
    auto all = g.stages();
    const auto ch = g.challenges();
    all.insert(all.end(), ch.begin(), ch.end());
    // Both folders get the same list of levels, but the stages behind the star table are generated
    // again for each. The table covers the stages only, not the challenges.
    for (const char* run : {"a", "b"})
        ASSERT_TRUE(LevelGenerator::writeTree((root / run).string(), all, LevelGenerator::starTable(g.stages()), nullptr));
    std::size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / "a")) {
        if (!e.is_regular_file())
            continue;
        const auto rel = std::filesystem::relative(e.path(), root / "a");
        EXPECT_EQ(engine::Files::read(e.path().string()), engine::Files::read((root / "b" / rel).string())) << rel;
        ++files;
    }
    std::size_t expected = 1; // the star table
    // A level takes one file, one more if it is hard and one more if it has objects, so a hard
    // level with objects counts 3.
    for (const auto& l : all)
        expected += 1 + (l.hard ? 1 : 0) + (l.objects.empty() ? 0 : 1);
    EXPECT_EQ(files, expected);
    std::filesystem::remove_all(root);
}

} // namespace

namespace {

TEST(LevelGeneratorTest, StarTableFollowsBotRecordsOnlyForTheLevelTheyWereMadeOn)
{
    const LevelGenerator g = generator();
    GeneratedLevel level = g.stage(1);
    // The limit is set before any fingerprint is taken, so the records below match the level that
    // goes into the table. With 10 balls, each ball is worth a tenth.
    level.file._limit = 10;
    auto line = [](const std::string& table) { return table.substr(0, table.find('\n')); };
    EXPECT_EQ(line(LevelGenerator::starTable({level})), "1,89,69"); // one miss allowed, then two more

    BotRecords records;
    records[1] = {levelFingerprint(level), 3, 3}; // a perfect game; three stars allow one miss
    EXPECT_EQ(line(LevelGenerator::starTable({level}, records)), "1,89,69");
    records[1] = {levelFingerprint(level), 8, 1}; // 1 + 10 - 8 = 3 of 10, less one miss
    EXPECT_EQ(line(LevelGenerator::starTable({level}, records)), "1,19,19");
    // Flipping one bit is enough to make the fingerprint differ. The row must then be the same as
    // with no record at all.
    records[1].fingerprint ^= 1; // made on another version of the level
    EXPECT_EQ(line(LevelGenerator::starTable({level}, records)), "1,89,69");
}

} // namespace
