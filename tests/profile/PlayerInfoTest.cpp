/*
 * Exercises the player profile from setter to disk and back: the rules its values keep, who is
 * told of a change, and what the save file looks like, accepts and survives. Tests change the
 * profile through player(), and many then call restart() to see what the file alone brings back.
 * The message history of Adapter shows what went to the cloud and to the game services. Tests of
 * crashes and of two games on one folder fork child processes, which end by _exit or a kill so
 * that they never run on into the parent's tests.
 */
#include <sstream>
#include "profile/PlayerInfo.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/SaveBatch.h"
#include "profile/ProfileFile.h"
#include "services/Adapter.h"
#include "support/WorldFixture.h"

using Json = nlohmann::ordered_json;

class PlayerInfoTest : public WorldFixture {
protected:
    // Looked up afresh on each call, because a world reset or a restart replaces the profile and
    // would leave a stored reference pointing at the old one.
    PlayerInfo& player() { return PlayerInfo::Instance(); }
    std::string path() { return player().savePath(); }

    // A restart: the profile object goes and a new one loads the file.
    PlayerInfo& restart()
    {
        // The step runs between the destruction and the next Instance() call, so that the lookup
        // gives a new object. References taken before a restart must not be used after it.
        engine::destroy(&player().gameObject());
        step();
        PlayerInfo& fresh = PlayerInfo::Instance();
        fresh.load();
        return fresh;
    }

    // Counts over the whole message history, so a test either starts from a reset world or
    // compares with a count it took earlier.
    int cloudSaves()
    {
        int n = 0;
        for (const auto& m : Adapter::Instance().history())
            n += m.type == static_cast<int>(MESSAGE::SAVE_SAVEDGAME);
        return n;
    }
};

TEST_F(PlayerInfoTest, FreshInstallStartsFromDefaults)
{
    // No file exists yet, so load() has nothing to apply. Ball 0 is owned from the start, and the
    // last check shows that loading alone writes no file.
    PlayerInfo& p = restart();
    EXPECT_EQ(p.diamond(), 180);
    EXPECT_EQ(p.gold(), 5000);
    EXPECT_EQ(p.itemFireballFree(), 2);
    EXPECT_EQ(p.itemFreezeFree(), 2);
    EXPECT_EQ(p.itemContinueFree(), 2);
    EXPECT_EQ(p.reward(), -1);
    EXPECT_EQ(p.reviewVisibleCount(), 2);
    EXPECT_TRUE(p.isBgm());
    EXPECT_TRUE(p.isEffect());
    EXPECT_TRUE(p.isFirstTime());
    for (int i = 0; i < PlayerInfo::BALL_COUNT; ++i)
        EXPECT_EQ(p.isOwnedBall(i), i == 0) << i;
    EXPECT_FALSE(engine::Files::exists(path()));
}

TEST_F(PlayerInfoTest, SettersApplyTheirRules)
{
    // Each case gives an action, a value to read back, and whether a save file must exist
    // afterwards. Some reads pack two facts into one number: grades 7 and 2 count as 3 + 2 = 5
    // stars while the 7 itself is kept, so 5 * 100 + 7 = 507. The cloud flag case expects 11: the
    // flag is still on (10) and the profile is dirty (1), though no file was written.
    const struct {
        const char* name;
        std::function<void(PlayerInfo&)> act;
        std::function<int(PlayerInfo&)> read;
        int expected;
        bool saves;
    } cases[] = {
        {"gold below zero", [](PlayerInfo& p) { p.setGold(-50); }, [](PlayerInfo& p) { return p.gold(); }, 0, true},
        {"clear level only rises", [](PlayerInfo& p) { p.setClearLevel(9); p.setClearLevel(4); },
         [](PlayerInfo& p) { return p.clearLevel(); }, 9, true},
        {"lower grade kept out", [](PlayerInfo& p) { p.setClearGrade(5, 3); p.setClearGrade(5, 2); },
         [](PlayerInfo& p) { return p.getClearGrade(5); }, 3, true},
        {"grade of stage 0", [](PlayerInfo& p) { p.setClearGrade(0, 3); }, [](PlayerInfo& p) { return p.totalStar(); }, 0, false},
        {"grade of stage 1001", [](PlayerInfo& p) { p.setClearGrade(1001, 3); }, [](PlayerInfo& p) { return p.totalStar(); }, 0, false},
        {"grade above 3 counts 3 stars", [](PlayerInfo& p) { p.setClearGrade(1, 7); p.setClearGrade(2, 2); },
         [](PlayerInfo& p) { return p.totalStar() * 100 + p.getClearGrade(1); }, 507, true},
        {"review count never rises", [](PlayerInfo& p) { p.setReviewVisibleCount(1); p.setReviewVisibleCount(2); },
         [](PlayerInfo& p) { return p.reviewVisibleCount(); }, 1, true},
        {"review count below zero", [](PlayerInfo& p) { p.setReviewVisibleCount(-4); },
         [](PlayerInfo& p) { return p.reviewVisibleCount(); }, 0, true},
        {"first time never comes back", [](PlayerInfo& p) { p.setIsFirstTime(false); p.setIsFirstTime(true); },
         [](PlayerInfo& p) { return int(p.isFirstTime()); }, 0, true},
        {"agreement cannot be withdrawn", [](PlayerInfo& p) { p.setIsAgreeInfo(true); p.setIsAgreeInfo(false); },
         [](PlayerInfo& p) { return int(p.isAgreeInfo()); }, 1, true},
        {"win only rises", [](PlayerInfo& p) { p.setWin(3); p.setWin(1); }, [](PlayerInfo& p) { return p.win(); }, 3, true},
        {"attendance only rises", [](PlayerInfo& p) { p.setAttendanceDay(2026100); p.setAttendanceDay(2026001); },
         [](PlayerInfo& p) { return p.attendanceDay(); }, 2026100, true},
        {"equipping saves nothing", [](PlayerInfo& p) { p.setEquipBall(4); }, [](PlayerInfo& p) { return p.equipBall(); }, 4, false},
        {"same diamonds save nothing", [](PlayerInfo& p) { p.setDiamond(180); }, [](PlayerInfo& p) { return p.diamond(); }, 180, false},
        {"storage flag only turns on, unsaved", [](PlayerInfo& p) { p.setIsCloudCopyLoaded(true); p.setIsCloudCopyLoaded(false); },
         [](PlayerInfo& p) { return int(p.isCloudCopyLoaded()) * 10 + int(p.isDirty()); }, 11, false},
    };
    for (const auto& c : cases) {
        engine::Engine::get().resetWorld();
        // Removed after the reset and before the action, so that a file found afterwards can only
        // come from this case.
        engine::Files::remove(path());
        c.act(player());
        EXPECT_EQ(c.read(player()), c.expected) << c.name;
        EXPECT_EQ(engine::Files::exists(path()), c.saves) << c.name;
    }
}

// A finished game is recorded in one write of the file; the endings the profile keeps nothing of
// write nothing at all.
TEST_F(PlayerInfoTest, AppliedResultsRecordWhatEachGameKeepsInOneWrite)
{
    // Fills in what the cases vary; level, cleared and stars keep the defaults of GameResult,
    // which is why the stage clear below sets them itself.
    auto result = [](GameResult::Ending ending, int mode, int score, int isWin, int reward) {
        GameResult r;
        r.ending = ending;
        r.mode = mode;
        r.score = score;
        r.isWin = isWin;
        r.reward = reward;
        return r;
    };
    GameResult clear = result(GameResult::CLEARED, GameResult::STAGE, 0, Def::WIN, 20);
    clear.level = 4;
    clear.cleared = true;
    clear.stars = 2;
    // askReview is the expected return of applyResult, and writes is how many times the file may
    // be written for the result. The reads add several values into one number: the cleared stage
    // gives 400000 for its level, 20000 for its grade, 50200 for 5020 gold and 1 for the remaining
    // review count, 470201 in all.
    const struct {
        const char* name;
        GameResult r;
        bool askReview;
        int writes;
        std::function<int(PlayerInfo&)> read;
        int expected;
    } cases[] = {
        // Nine stars before: the two of this clear earn the review prompt, whose count it spends.
        {"stage cleared", clear, true, 1,
         [](PlayerInfo& p) { return p.clearLevel() * 100000 + p.getClearGrade(4) * 10000 + p.gold() * 10 + p.reviewVisibleCount(); },
         4 * 100000 + 2 * 10000 + 5020 * 10 + 1},
        {"stage lost", result(GameResult::GAME_OVER, GameResult::STAGE, 0, Def::LOSE, 0), false, 0,
         [](PlayerInfo& p) { return p.clearLevel(); }, 0},
        {"continue still offered", result(GameResult::OUT_OF_PLAY, GameResult::CHALLENGE, 40, Def::LOSE, 0), false, 0,
         [](PlayerInfo& p) { return p.challengeBestScore(); }, 0},
        {"challenge over", result(GameResult::GAME_OVER, GameResult::CHALLENGE, 40, Def::LOSE, 40), false, 1,
         [](PlayerInfo& p) { return p.challengeBestScore() * 10000 + p.gold(); }, 40 * 10000 + 5040},
        {"challenge round cleared", result(GameResult::CHALLENGE_CLEARED, GameResult::CHALLENGE, 40, 0, 0), false, 0,
         [](PlayerInfo& p) { return p.challengeBestScore(); }, 0},
        {"match won", result(GameResult::MATCH_OVER, GameResult::MULTI, 9, Def::WIN, 200), false, 1,
         [](PlayerInfo& p) { return p.win() * 10000 + p.gold(); }, 1 * 10000 + 5200},
        {"match lost", result(GameResult::MATCH_OVER, GameResult::MULTI, 2, Def::LOSE, 0), false, 1,
         [](PlayerInfo& p) { return p.lose() * 10000 + p.gold(); }, 1 * 10000 + 5000},
        {"match drawn", result(GameResult::MATCH_OVER, GameResult::MULTI, 5, Def::DRAW, 100), false, 1,
         [](PlayerInfo& p) { return p.draw() * 10000 + p.gold(); }, 1 * 10000 + 5100},
        {"two players on one device", result(GameResult::MATCH_OVER, GameResult::TWO_PLAYER, 5, Def::WIN, 0), false, 0,
         [](PlayerInfo& p) { return p.win() + p.gold(); }, 5000},
    };
    for (const auto& c : cases) {
        engine::Engine::get().resetWorld();
        engine::Files::remove(path());
        // Three stages at grade 3 make the nine stars. Setting grades does not raise the clear
        // level, so the lost stage can still expect a level of 0.
        for (int level = 1; level <= 3; ++level)
            player().setClearGrade(level, 3);
        // Puts the setup on disk before the counter is read, so that only the writes caused by
        // applyResult show up in the difference.
        player().saveNow();
        const int writes = player().fileWrites();
        EXPECT_EQ(player().applyResult(c.r), c.askReview) << c.name;
        EXPECT_EQ(player().fileWrites() - writes, c.writes) << c.name;
        // Read twice, from the live profile and then after a restart, so a value that was changed
        // in memory but missed the write would fail the second check.
        EXPECT_EQ(c.read(player()), c.expected) << c.name;
        // What was recorded is what the next start reads.
        EXPECT_EQ(c.read(restart()), c.expected) << c.name;
    }
    // The best challenge score only rises; the gold of a weaker run is paid all the same.
    engine::Engine::get().resetWorld();
    engine::Files::remove(path());
    // Both runs are paid: 5000 + 40 + 10 = 5050 gold, while the best score stays at 40.
    player().applyResult(result(GameResult::GAME_OVER, GameResult::CHALLENGE, 40, Def::LOSE, 40));
    player().applyResult(result(GameResult::GAME_OVER, GameResult::CHALLENGE, 10, Def::LOSE, 10));
    EXPECT_EQ(player().challengeBestScore(), 40);
    EXPECT_EQ(player().gold(), 5050);
}

TEST_F(PlayerInfoTest, CloudCopyOnlyForCloudWorthyChanges)
{
    // The reset world starts with an empty history, so the counts are absolute. Repeating a change
    // that has no effect, such as a lower grade or a ball already owned, must not send a second
    // copy.
    const struct {
        const char* name;
        std::function<void(PlayerInfo&)> act;
        int cloud;
    } cases[] = {
        {"diamonds", [](PlayerInfo& p) { p.setDiamond(10); }, 1},
        {"higher grade then lower", [](PlayerInfo& p) { p.setClearGrade(5, 3); p.setClearGrade(5, 2); }, 1},
        {"continues", [](PlayerInfo& p) { p.setItemContinueFree(0); }, 0},
        {"challenge best", [](PlayerInfo& p) { p.setChallengeBestScore(40); }, 0},
        {"new ball", [](PlayerInfo& p) { p.setOwnedBall(3); p.setOwnedBall(3); }, 1},
    };
    for (const auto& c : cases) {
        engine::Engine::get().resetWorld();
        c.act(player());
        EXPECT_EQ(cloudSaves(), c.cloud) << c.name;
    }
}

TEST_F(PlayerInfoTest, ListenersHearTheirValues)
{
    // Each listener notes what it is told, so the order and the number of calls are checked along
    // with the values.
    std::vector<int> diamonds, golds, balls;
    int levels = 0;
    player().diamondDelegate.subscribe([&](int v) { diamonds.push_back(v); });
    player().goldDelegate.subscribe([&](int v) { golds.push_back(v); });
    player().ballChange.subscribe([&](int v) { balls.push_back(v); });
    player().clearLevelDelegate.subscribe([&] { ++levels; });

    player().setDiamond(180); // unchanged, still told
    // Changes the value silently: the diamonds list still holds only the 180 from the line before.
    player().setDiamondWithoutDelegate(50);
    // The listener hears the value after the rule was applied, 0 and not -1.
    player().setGold(-1);
    player().setEquipBall(2);
    // A new ball tells ballChange the equipped ball, not the new one: 2 is heard for the equipping
    // and again here. Owning ball 5 a second time tells nobody.
    player().setOwnedBall(5);
    player().setOwnedBall(5);
    player().setClearLevel(3);
    player().setClearLevel(2);
    EXPECT_EQ(diamonds, std::vector<int>{180});
    EXPECT_EQ(golds, std::vector<int>{0});
    EXPECT_EQ(balls, (std::vector<int>{2, 2}));
    EXPECT_EQ(levels, 1);
}

TEST_F(PlayerInfoTest, SaveFileLayoutAndKeyOrder)
{
    player().setGold(1234);
    auto bytes = engine::Files::read(path());
    ASSERT_TRUE(bytes);
    std::string reason;
    auto text = PlayerInfo::decodeSaveFile(*bytes, &reason);
    ASSERT_TRUE(text) << reason;
    // The frame around the text takes 12 bytes: a 4-byte length in front and an 8-byte byte sum
    // behind.
    ASSERT_EQ(bytes->size(), 12 + text->size());
    // The ordered JSON type keeps keys as they stand in the text; the default type of the library
    // would sort them, and the order check below would prove nothing.
    const Json j = Json::parse(*text);
    const char* order[] = {"save_version", "agree_info", "bgm", "effect", "diamond", "gold", "uuid", "reward_v2",
                           "equip_ball", "owned_ball", "first_time", "first_two_play", "review_visible_count",
                           "attendance_day", "firebase_storage_load", "item_fireball", "item_freeze",
                           "item_fireball_free", "item_freeze_free", "item_continue_free", "clear_level",
                           "clear_grade", "challenge_best", "win", "draw", "lose", "achi_star_10", "achi_star_50",
                           "achi_star_100", "achi_star_1000", "achi_challenge_can_100", "achi_multi_win_1",
                           "achi_multi_win_10", "achi_multi_win_100", "achi_multi_win_1000", "achi_two_play",
                           "multi_event_limit_time"};
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(order), std::end(order)));
    EXPECT_EQ(j["gold"], 1234);
    // Ball 0 is stored as 0 like the others, although isOwnedBall(0) is true for a fresh profile:
    // its ownership does not depend on the list.
    EXPECT_EQ(j["owned_ball"], "0|0|0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(text->find(' '), std::string::npos); // compact

    PlayerInfo& again = restart();
    EXPECT_EQ(again.gold(), 1234);
    EXPECT_GE(again.saveVersion(), 1);
}

// A text the game wrote loads and is written again byte for byte, every key in its place.
TEST_F(PlayerInfoTest, StoredTextsAreWrittenBackByteForByte)
{
    // Four grades are given and the loop pads with zeros up to STAGE_COUNT entries, since the
    // writer puts out the full list and a shorter one would not compare equal.
    std::string grades = "3|1|0|2";
    for (int i = 4; i < PlayerInfo::STAGE_COUNT; ++i)
        grades += "|0";
    // The negative diamonds show that loading keeps the stored value as it is. The event time has
    // 18 digits, more than a double holds exactly, so it has to stay a 64-bit integer all the way
    // through to match.
    std::string text = R"({"save_version":41,"agree_info":true,"bgm":false,"effect":true,"diamond":-7,"gold":123456,"uuid":"0123456789AB","reward_v2":0,"equip_ball":13,"owned_ball":"1|0|1|0|0|0|0|0|0|0|0|0|0|1","first_time":false,"first_two_play":true,"review_visible_count":0,"attendance_day":2026357,"firebase_storage_load":true,"item_fireball":4,"item_freeze":5,"item_fireball_free":0,"item_freeze_free":1,"item_continue_free":0,"clear_level":4,"clear_grade":"GRADES","challenge_best":150,"win":11,"draw":2,"lose":3,"achi_star_10":true,"achi_star_50":false,"achi_star_100":false,"achi_star_1000":false,"achi_challenge_can_100":true,"achi_multi_win_1":true,"achi_multi_win_10":true,"achi_multi_win_100":false,"achi_multi_win_1000":false,"achi_two_play":true,"multi_event_limit_time":638712345678901234})";
    text.replace(text.find("GRADES"), 6, grades);
    PlayerInfo::Saved saved;
    std::string reason;
    // The static pair readSaved and writeSaved leaves the version alone, so this text must come
    // back unchanged.
    ASSERT_TRUE(PlayerInfo::readSaved(text, saved, &reason)) << reason;
    EXPECT_EQ(PlayerInfo::writeSaved(saved), text);

    ASSERT_TRUE(player().jsonParse(text));
    // Text made for a save carries the next version, 42 after 41. The first "41" in the text is
    // the one in save_version, so the replacement touches nothing else.
    std::string next = text;
    next.replace(next.find("41"), 2, "42");
    EXPECT_EQ(player().getJsonSaveData(), next);
}

TEST_F(PlayerInfoTest, DamagedFilesLeaveTheDefaults)
{
    player().setGold(777);
    // A copy of the valid file; each case damages its own copy of it, so damages do not add up.
    const auto good = *engine::Files::read(path());
    // The offsets follow the frame. The last 8 bytes are the sum, so the ninth from the end is the
    // last byte of the text. Byte 3 is the top byte of the little-endian length, and 0x80 there
    // sets its sign. Cut to 4 bytes, the file has a length and nothing after it.
    const struct {
        const char* name;
        std::function<void(engine::Bytes&)> damage;
    } cases[] = {
        {"last text byte flipped", [](engine::Bytes& b) { b[b.size() - 9] ^= 0x01; }},
        {"byte sum changed", [](engine::Bytes& b) { b.back() ^= 0x40; }},
        {"cut short", [](engine::Bytes& b) { b.resize(b.size() - 1); }},
        {"negative length", [](engine::Bytes& b) { b[3] = 0x80; }},
        {"length only", [](engine::Bytes& b) { b.resize(4); }},
        {"empty", [](engine::Bytes& b) { b.clear(); }},
    };
    for (const auto& c : cases) {
        engine::Bytes bytes = good;
        c.damage(bytes);
        ASSERT_TRUE(engine::Files::writeAtomic(path(), bytes));
        std::string reason;
        EXPECT_FALSE(PlayerInfo::decodeSaveFile(bytes, &reason)) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
        // The default 5000, not the 777 of the good file: a damaged file contributes nothing.
        EXPECT_EQ(restart().gold(), 5000) << c.name;
    }
}

TEST_F(PlayerInfoTest, TextsOfTheWrongKindAreRejectedWhole)
{
    // Several cases put a valid gold of 10 beside a bad value. Gold staying at 5000 shows that the
    // text is checked completely before anything is applied. The last case is a whole number but
    // exceeds 2147483647, the largest 32-bit int; "1||2" has an empty part in its list.
    const char* cases[] = {
        "[1,2]",
        "not json",
        R"({"gold": 10, "bgm": 1})",
        R"({"gold": 10.5})",
        R"({"gold": 10, "owned_ball": "1|x"})",
        R"({"gold": 10, "clear_grade": "1||2"})",
        R"({"gold": 10, "uuid": 5})",
        R"({"gold": 3000000000})",
    };
    for (const char* text : cases) {
        engine::Engine::get().resetWorld();
        EXPECT_FALSE(player().jsonParse(text)) << text;
        EXPECT_EQ(player().gold(), 5000) << text;
    }
}

TEST_F(PlayerInfoTest, VersionRuleAndMissingKeys)
{
    // A text is applied if its version is at least the profile's: 7 over 7 and 9 over 7 pass, 7
    // over 8 and -1 over 0 do not.
    const struct {
        int profileVersion;
        int textVersion;
        bool applied;
    } cases[] = {{8, 7, false}, {7, 7, true}, {7, 9, true}, {0, -1, false}};
    for (const auto& c : cases) {
        engine::Engine::get().resetWorld();
        // The first text brings the fresh profile to the version under test and gives it a gold
        // that differs from the default, so that a later reset to 5000 can be told from no change.
        ASSERT_TRUE(player().jsonParse(Json{{"save_version", c.profileVersion}, {"gold", 42}}.dump()));
        ASSERT_EQ(player().saveVersion(), c.profileVersion);
        const bool applied = player().jsonParse(Json{{"save_version", c.textVersion}, {"diamond", 9}}.dump());
        EXPECT_EQ(applied, c.applied) << c.profileVersion << " vs " << c.textVersion;
        // An applied text replaces the whole profile, so gold goes from 42 back to 5000 because
        // the second text does not name it. A refused text leaves both 42 and the 180 diamonds.
        EXPECT_EQ(player().gold(), c.applied ? 5000 : 42); // a missing key resets to its default
        EXPECT_EQ(player().diamond(), c.applied ? 9 : 180);
    }
}

TEST_F(PlayerInfoTest, ListsDecodeByPart)
{
    // Only a part equal to 1 marks a ball as owned, so the 2 does not count, and balls past the
    // end of the list are not owned. Ball 0 is owned despite its 0. Grades count stages from 1:
    // the first part belongs to stage 1, the third to stage 3, and stage 4 falls back to 0.
    ASSERT_TRUE(player().jsonParse(R"({"owned_ball": "0|1|2|1", "clear_grade": "3|0|2"})"));
    EXPECT_TRUE(player().isOwnedBall(0));
    EXPECT_TRUE(player().isOwnedBall(1));
    EXPECT_FALSE(player().isOwnedBall(2));
    EXPECT_TRUE(player().isOwnedBall(3));
    EXPECT_FALSE(player().isOwnedBall(4));
    EXPECT_EQ(player().getClearGrade(1), 3);
    EXPECT_EQ(player().getClearGrade(3), 2);
    EXPECT_EQ(player().getClearGrade(4), 0);
    // An empty string is a valid empty list, unlike an empty part between two bars. It clears what
    // the first text had set, so ball 1 is lost and the stars drop to 0.
    ASSERT_TRUE(player().jsonParse(R"({"owned_ball": "", "clear_grade": "", "multi_event_limit_time": 638712345678901234})"));
    EXPECT_FALSE(player().isOwnedBall(1));
    EXPECT_EQ(player().totalStar(), 0);
    EXPECT_EQ(player().multiEventLimitTime(), 638712345678901234LL);
}

TEST_F(PlayerInfoTest, LongUserIdKeepsItsLastTwelveCharacters)
{
    const std::string id = "6F1C2A3E-5B7D-1C9E-8A1F-0123456789AB";
    player().setUserUUID(id);
    EXPECT_EQ(player().userUUID(), "0123456789AB");
    // Reads the stored field directly, because userUUID() makes an id when there is none and could
    // hide one that was never saved.
    EXPECT_EQ(restart().saved()._uuid, "0123456789AB");

    engine::Engine::get().resetWorld();
    EXPECT_EQ(player().userUUID().size(), 12u); // made on first read
}

// The music player listens on bgmDelegate and mutes on false.
TEST_F(PlayerInfoTest, SoundSwitchesDriveTheMute)
{
    // The values line up with the four calls below. Switching the effects off is heard as false on
    // the same delegate, although the music switch is on at that point.
    std::vector<bool> heard;
    player().bgmDelegate.subscribe([&](bool on) { heard.push_back(on); });
    player().setIsBgm(false);
    player().setIsBgm(true);
    player().setIsEffect(false);
    // The saves made by the setters have raised the profile's version, and 100 is well above it,
    // so the version rule cannot refuse this text.
    ASSERT_TRUE(player().jsonParse(R"({"save_version": 100, "bgm": false})"));
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false, false}));
}

TEST_F(PlayerInfoTest, CrashBeforeRenameKeepsTheOldProfile)
{
    player().setGold(1111);
    // Empties the stdio buffers first, or the child would inherit pending output and could print
    // it a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The hook runs when the new content is written but not yet renamed over the old file.
        // _exit ends the process there without destructors or exit handlers, much as a crash
        // would.
        engine::Files::setBeforeRenameHook([](const std::string&) { _exit(0); });
        player().setGold(2222);
        _exit(3); // never reached: the save dies before its rename
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 0 shows that the child died inside the hook. A 3 would mean that setGold returned without
    // reaching the rename.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(restart().gold(), 1111);
}

// A scene being built changes many values: inside a batch the profile is written, and handed to
// the cloud, once, with the last of them, when the batch closes.
TEST_F(PlayerInfoTest, ABatchOfChangesIsSavedOnceWhenItCloses)
{
    player().setGold(1);
    // The setGold above may have sent messages of its own, so the batch is measured against this
    // count.
    const int cloudBefore = cloudSaves();
    int writes = 0;
    // The hook fires once for each atomic write, which makes it a write counter. It holds a
    // reference to a local variable, so it has to be taken off before the test ends.
    engine::Files::setBeforeRenameHook([&](const std::string&) { ++writes; });
    {
        engine::SaveBatch batch;
        player().setGold(2);
        player().setDiamond(77);
        player().setOwnedBall(3);
        // Even an explicit saveNow() waits for the batch to close.
        player().saveNow();
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(cloudSaves(), cloudBefore);
    }
    engine::Files::setBeforeRenameHook(nullptr);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(cloudSaves(), cloudBefore + 1);
    // The cloud message is the newest in the history and carries the save text, so it can be
    // parsed to show that it holds the last values.
    EXPECT_EQ(Json::parse(Adapter::Instance().history().back().strData)["diamond"], 77);
    PlayerInfo& p = restart();
    EXPECT_EQ(p.gold(), 2);
    EXPECT_EQ(p.diamond(), 77);
    EXPECT_TRUE(p.isOwnedBall(3));
}

TEST_F(PlayerInfoTest, ProgressIsReportedToTheGameServices)
{
    // Turns the messages of three kinds into short texts, skips the rest, and then clears the
    // history, so each call returns only what was sent since the one before.
    auto reports = [] {
        std::vector<std::string> out;
        for (const auto& m : Adapter::Instance().history()) {
            if (m.type == static_cast<int>(MESSAGE::ACHI_UNLOCK))
                out.push_back("unlock " + m.strData);
            else if (m.type == static_cast<int>(MESSAGE::ACHI_STEP))
                out.push_back("step " + m.strData + " " + std::to_string(m.intData));
            else if (m.type == static_cast<int>(MESSAGE::LEADER_UPLOAD))
                out.push_back("board " + m.strData + " " + std::to_string(m.intData));
        }
        Adapter::Instance().clearHistory();
        return out;
    };
    for (int stage = 1; stage <= 3; ++stage)
        player().setClearGrade(stage, 3);
    // Throws away the reports of the first nine stars; only those of the tenth are compared below.
    reports();
    // Stars go from 9 to 10. The first board gets the 10 stars, the third the 5000 gold and the
    // fourth the number of wins, still 0. The full list is compared, so order matters here.
    player().setClearGrade(4, 1); // 10 stars
    EXPECT_EQ(reports(), (std::vector<std::string>{
                             "unlock lobtoss-achi-00001", "step lobtoss-achi-00009 0", "board lobtoss-leader-001 10",
                             "board lobtoss-leader-002 0", "board lobtoss-leader-003 5000", "board lobtoss-leader-004 0"}));

    // One jump from 0 to 150 wins passes the marks of 1, 10 and 100 together, so three unlocks are
    // expected at once. They are searched for one by one, whatever else was sent with them.
    player().setWin(150);
    const auto afterWins = reports();
    for (const char* expected : {"unlock lobtoss-achi-00006", "unlock lobtoss-achi-00007", "unlock lobtoss-achi-00008",
                                 "step lobtoss-achi-00009 150", "board lobtoss-leader-004 150"})
        EXPECT_NE(std::find(afterWins.begin(), afterWins.end(), expected), afterWins.end()) << expected;

    player().setGold(4000); // a purchase: all four boards, no achievement check
    EXPECT_EQ(reports().size(), 4u);
}

namespace {

// A game process of its own on `dir`: a forked child lets go of whatever folder claim it
// inherited and claims the folder afresh, as a second program would.
void becomeAnotherGame(const std::string& dir)
{
    // Keeps the child's log lines out of the parent's test output. A LogCapture made afterwards
    // still receives them, as the test of the second game needs.
    engine::Log::setEnabled(false);
    engine::Application::setPersistentDataPath("");
    engine::Application::setPersistentDataPath(dir);
    // Drops the profile object copied by the fork, so that the child loads its own from the file.
    engine::Engine::get().resetWorld();
}

// Whether the file on disk is one the game accepts; a missing file counts as bad.
bool goodProfile(const std::string& path)
{
    auto bytes = engine::Files::read(path, engine::ReadLimit::PROFILE);
    if (!bytes)
        return false;
    // Two stages: the frame with its length and byte sum, then the text with the kinds of its
    // values. The reasons are not wanted here, hence the null pointers.
    auto text = PlayerInfo::decodeSaveFile(*bytes, nullptr);
    PlayerInfo::Saved saved;
    return text && PlayerInfo::readSaved(*text, saved, nullptr);
}

} // namespace

TEST_F(PlayerInfoTest, ASecondGameOnTheFolderSaysSoAndRunsWithoutSaving)
{
    player().setGold(1111);
    // The parent must own the folder before the fork, and keeps it while the child runs; otherwise
    // the child could claim it and would save as usual.
    ASSERT_EQ(engine::Application::claimPersistentData(), engine::Application::DataClaim::OWNED);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        becomeAnotherGame(dataDir().string());
        engine::LogCapture log;
        PlayerInfo& second = PlayerInfo::Instance();
        second.load();
        // The second game may still read: it starts from the 1111 on disk.
        const bool readsTheProfile = second.gold() == 1111;
        // Two changes, so that the line count below also shows that the warning is not repeated
        // for each of them.
        second.setGold(2222);
        second.setDiamond(5);
        // The bridge's own notes (a request no service serves yet) are not the profile's lines.
        std::string said;
        std::istringstream lines(log.text());
        for (std::string l; std::getline(lines, l);)
            if (l.find("bridge: ") == std::string::npos)
                said += l + "\n";
        const bool oneLine = std::count(said.begin(), said.end(), '\n') == 1 &&
                             log.contains("another Lob Toss is using " + dataDir().string()) &&
                             log.contains("without saving");
        // A failed expectation in the child would not reach the parent's test report, so both
        // findings are folded into the exit status.
        _exit(readsTheProfile && oneLine ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The file still holds the parent's 1111, not the child's 2222.
    EXPECT_EQ(restart().gold(), 1111);
}

// Writers saving as fast as they can are killed at random moments; the file on disk is read
// between the kills and after each one. One writer is the crash of a single game; two are two
// games started on one folder.
TEST_F(PlayerInfoTest, KilledWritersNeverLeaveABadOrMissingProfile)
{
    const struct {
        int writers;
        int rounds;
    } cases[] = {{1, 50}, {2, 30}};
    // The fixed seed repeats the same delays on each run, though the moment a kill hits still
    // depends on scheduling.
    std::mt19937 rng(20261223);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.writers) + " writers");
        const std::string file = path();
        // A valid file has to be there before the first fork: the parent may read before a writer
        // has saved, and a missing file counts as bad.
        ASSERT_TRUE(engine::Files::writeAtomic(file, PlayerInfo::encodeSaveFile(R"({"save_version":1})")));
        int bad = 0, reads = 0;
        for (int round = 0; round < c.rounds; ++round) {
            std::fflush(nullptr);
            std::vector<pid_t> pids;
            for (int w = 0; w < c.writers; ++w) {
                const pid_t pid = fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    becomeAnotherGame(dataDir().string());
                    PlayerInfo& p = PlayerInfo::Instance();
                    p.load();
                    // Runs until the kill, so the child never gets back into the test framework.
                    // Gold goes from 1000 to 1999 and starts over, which makes each call a real
                    // change that has to be saved.
                    for (int i = 0;; ++i)
                        p.setGold(1000 + i % 1000);
                }
                pids.push_back(pid);
            }
            // Reads while they write, for up to 20 ms, then the kill.
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng));
            // The body runs before the time is checked, so even a delay of 0 gives one read. With
            // the read after the kill, 50 rounds make at least 100.
            do {
                bad += !goodProfile(file);
                ++reads;
            } while (std::chrono::steady_clock::now() < until);
            // SIGKILL cannot be caught, so a writer stops wherever it is, with no chance to finish
            // or tidy up.
            for (pid_t pid : pids)
                ::kill(pid, SIGKILL);
            // All writers are waited for before the last read, which then sees the final state of
            // the folder and not one still changing. It also leaves no zombie processes behind.
            for (pid_t pid : pids)
                ::waitpid(pid, nullptr, 0);
            bad += !goodProfile(file);
            ++reads;
        }
        EXPECT_EQ(bad, 0) << "of " << reads << " reads over " << c.rounds << " rounds";
    }
}

// A save file the game cannot use is the player's progress all the same: it is moved aside and
// kept, never overwritten by the new profile's first save, and `profile check` says the same.
TEST_F(PlayerInfoTest, AnUnusableProfileIsMovedAsideAndKept)
{
    // Puts a valid length and sum around the text, so that a case built with it fails for its
    // content and not for its frame.
    const auto framed = [](const std::string& text) { return PlayerInfo::encodeSaveFile(text); };
    // The version case holds the largest 32-bit int: the next save would add one to it, so the
    // file is refused even though its gold is fine.
    const struct {
        const char* name;
        engine::Bytes bytes;
    } cases[] = {
        {"a value of the wrong kind", framed(R"({"save_version":40,"gold":"5250","clear_grade":"3|3|3|3|3"})")},
        {"one byte over the size limit", engine::Bytes(engine::ReadLimit::PROFILE + 1, 'x')},
        {"byte sum changed", [&] { auto b = framed(R"({"gold":5250})"); b.back() ^= 0x40; return b; }()},
        {"a version that would overflow", framed(R"({"save_version":2147483647,"gold":5250})")},
    };
    for (const auto& c : cases) {
        // Starts each case from an empty folder, without files kept by the case before; writing
        // needs the folder to exist again.
        std::filesystem::remove_all(dataDir());
        engine::Files::makeDirectories(dataDir().string());
        ASSERT_TRUE(engine::Files::writeAtomic(path(), c.bytes));
        std::string reason;
        // Called before the restart, which moves the file away. Its reason is compared with the
        // log further down, so the check and the game must give the same explanation.
        EXPECT_FALSE(ProfileFile::checkFile(path(), nullptr, &reason)) << c.name;
        // Opened after the check, so the single line counted below comes from the restart.
        engine::LogCapture log;
        PlayerInfo& p = restart();
        EXPECT_EQ(p.gold(), 5000) << c.name;
        const std::string kept = p.keptUnreadable();
        ASSERT_FALSE(kept.empty()) << c.name;
        EXPECT_EQ(std::filesystem::path(kept).parent_path(), std::filesystem::path(path()).parent_path());
        // rfind with position 0 tests for a prefix: it finds the text only at the very start of
        // the name.
        EXPECT_EQ(std::filesystem::path(kept).filename().string().rfind("player.dat.unreadable-", 0), 0u) << kept;
        EXPECT_TRUE(log.contains(kept)) << c.name << ": " << log.text();
        EXPECT_TRUE(log.contains(reason)) << c.name << ": " << log.text();
        EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << log.text();
        // The first save of the new profile, which must go to a new file and leave the kept one as
        // it was.
        p.setClearGrade(1, 3);
        // The limit is doubled because one of the kept files is a byte larger than a profile may
        // be.
        EXPECT_EQ(*engine::Files::read(kept, 2 * engine::ReadLimit::PROFILE), c.bytes) << c.name;
        EXPECT_TRUE(ProfileFile::checkFile(path(), nullptr, nullptr)) << c.name;
    }
}

TEST_F(PlayerInfoTest, OnlyTheNewestUnusableProfilesAreKept)
{
    // Six damaged files are made, numbered 0 to 5, and the three newest stay, so UNREADABLE_KEPT
    // is 3. The number in each content tells later which ones survived.
    for (int i = 0; i < ProfileFile::UNREADABLE_KEPT + 3; ++i) {
        engine::Files::makeDirectories(dataDir().string());
        ASSERT_TRUE(engine::Files::writeAtomic(path(), "damaged " + std::to_string(i)));
        engine::LogCapture quiet;
        EXPECT_FALSE(restart().keptUnreadable().empty());
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dataDir()))
        if (e.path().filename().string().rfind("player.dat.unreadable-", 0) == 0)
            left.push_back(*engine::Files::readText(e.path().string()));
    // A directory is listed in no particular order, so the contents are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"damaged 3", "damaged 4", "damaged 5"}));
}

// A change that cannot reach the disk is said once, and the profile knows it is unsaved.
TEST_F(PlayerInfoTest, ASaveThatFailsIsSaidOnce)
{
    // The data folder is a file: nothing can be written under it.
    std::filesystem::remove_all(dataDir());
    // Only the parent folder is made again; its child is then written as a plain file under the
    // data folder's own name, so each attempt to save below it fails.
    std::filesystem::create_directories(dataDir().parent_path());
    ASSERT_TRUE(engine::Files::write(dataDir().string(), std::string_view("not a folder")));
    engine::LogCapture log;
    PlayerInfo& p = restart();
    // A fresh profile has no change waiting, even though its folder cannot be used.
    EXPECT_FALSE(p.unsaved());
    p.setGold(1234);
    p.setGold(1235);
    EXPECT_TRUE(p.unsaved());
    std::size_t lines = 0;
    std::istringstream in(log.text());
    // Counts only the lines about a failed save to this path, so other messages do not disturb the
    // result. Two failed saves must give one line.
    for (std::string l; std::getline(in, l);)
        lines += l.find("could not be saved to " + path()) != std::string::npos;
    EXPECT_EQ(lines, 1u) << log.text();
    // Frees the name again, since a folder could not be created while a file holds it.
    std::filesystem::remove(dataDir());
}

// A player's level keeps its best grade by its name, through a restart; the ladder, the purse and
// the saved text of a player who never made one stay as they were.
TEST_F(PlayerInfoTest, CustomLevelsKeepTheirBestStarsByName)
{
    // Taken before a custom level is recorded; the last check looks in it for the key that only
    // players with such levels get.
    const std::string before = PlayerInfo::writeSaved(player().saved());
    GameResult r;
    r.ending = GameResult::CLEARED;
    r.mode = GameResult::STAGE;
    r.cleared = true;
    // The level number is set along with the custom name to show that the name decides: stage 7 of
    // the ladder gets no grade, the clear level stays 0 and no gold is paid.
    r.level = 7;
    r.custom = "tower-2";
    r.stars = 2;
    const int gold = player().gold();
    player().applyResult(r);
    EXPECT_EQ(player().customStars("tower-2"), 2);
    EXPECT_EQ(player().clearLevel(), 0);
    EXPECT_EQ(player().getClearGrade(7), 0);
    EXPECT_EQ(player().gold(), gold);
    r.stars = 1;
    player().applyResult(r); // a worse run keeps the better grade
    r.custom = "other";
    r.stars = 3;
    player().applyResult(r);
    // Names that are empty or contain a bar or an equals sign are refused.
    for (const char* bad : {"", "a|b", "a=3"})
        player().setCustomStars(bad, 3);
    player().setCustomStars("tower-2", 4); // no such grade
    // After the restart the 2 stars have outlived both the worse run and the refused grade of 4.
    // Asking for "a" shows that neither "a|b" nor "a=3" left an entry under the part before its
    // sign, and an unknown name gives 0.
    PlayerInfo& again = restart();
    EXPECT_EQ(again.customStars("tower-2"), 2);
    EXPECT_EQ(again.customStars("other"), 3);
    EXPECT_EQ(again.customStars("a"), 0);
    EXPECT_EQ(again.customStars("never"), 0);
    EXPECT_EQ(before.find("custom_stars"), std::string::npos) << "not written for a player who made none";
}
