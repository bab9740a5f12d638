/*
 * Checks the providers that serve accounts, achievements, leaderboards, ads and promotions from
 * the machine itself, without a server. They answer through callbacks, and the tests need these to
 * run before the call returns: the fixture's helpers turn them into plain return values. The game
 * services keep their state in the data folder, so a second LocalGameServices object plays the
 * part of a restarted game.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/Def.h"
#include "services/LocalAds.h"
#include "services/LocalGameServices.h"
#include "services/LocalPromotion.h"
#include "services/Providers.h"
#include "support/WorldFixture.h"

using namespace Vk;

class LocalGameServicesTest : public WorldFixture {
protected:
    // Empty when the sign-in was refused, and also if the callback never ran.
    std::optional<PlayerAccount> signIn(LocalGameServices& gs, bool interactive)
    {
        std::optional<PlayerAccount> got;
        gs.signIn(interactive, [&](std::optional<PlayerAccount> a) { got = std::move(a); });
        return got;
    }
    std::vector<AchievementState> achievements(LocalGameServices& gs)
    {
        std::vector<AchievementState> out;
        // An ASSERT inside the lambda leaves only the lambda, so after a failure the helper
        // returns an empty list and the test goes on.
        gs.loadAchievements([&](auto list) {
            ASSERT_TRUE(list);
            out = *list;
        });
        return out;
    }
    // The top argument limits the rows listed, while the page's entries count covers the whole
    // board.
    LeaderboardPage board(LocalGameServices& gs, const std::string& id, int top = 10)
    {
        LeaderboardPage page;
        gs.loadLeaderboard(id, top, [&](auto p) {
            ASSERT_TRUE(p);
            page = *p;
        });
        return page;
    }
};

TEST_F(LocalGameServicesTest, SilentSignInNeedsAnEarlierInteractiveOneAndSignOutEndsIt)
{
    LocalGameServices gs;
    EXPECT_FALSE(signIn(gs, false));
    auto first = signIn(gs, true);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->id.empty());
    // A new process (a new provider) finds the account in the data folder.
    LocalGameServices again;
    auto silent = signIn(again, false);
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->id, first->id);
    EXPECT_EQ(again.serverAuthCode(), first->id);

    // Signing out ends the silent sign-in and clears the auth code but keeps the account, so the
    // interactive sign-in below gets the same id back.
    again.signOut();
    EXPECT_FALSE(signIn(again, false));
    EXPECT_TRUE(again.serverAuthCode().empty());
    // Signing in by hand comes back to the same account, with what it had earned.
    auto back = signIn(again, true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, first->id);
}

TEST_F(LocalGameServicesTest, AchievementsUnlockOnceAndStepsOnlyRise)
{
    LocalGameServices gs;
    // Signed out, reports are dropped, as the platform drops what it cannot deliver.
    gs.unlockAchievement(Def::ACHI_STAR_10());
    ASSERT_TRUE(signIn(gs, true));
    // The report made before signing in was dropped for good and not held back until now.
    EXPECT_TRUE(achievements(gs).empty());

    gs.unlockAchievement(Def::ACHI_STAR_10());
    gs.unlockAchievement(Def::ACHI_STAR_10());
    gs.setStepsAtLeast(Def::ACHI_MULTI_WIN_1000(), 150);
    gs.setStepsAtLeast(Def::ACHI_MULTI_WIN_1000(), 20); // lower: kept at 150
    gs.setStepsAtLeast(Def::ACHI_MULTI_WIN_1000(), 0);
    auto list = achievements(gs);
    // One entry for each achievement: the second unlock added nothing.
    ASSERT_EQ(list.size(), 2u);
    std::map<std::string, AchievementState> by;
    for (auto& a : list)
        by[a.id] = a;
    EXPECT_TRUE(by[Def::ACHI_STAR_10()].unlocked);
    EXPECT_GT(by[Def::ACHI_STAR_10()].unlockedAt, 0);
    EXPECT_FALSE(by[Def::ACHI_MULTI_WIN_1000()].unlocked);
    EXPECT_EQ(by[Def::ACHI_MULTI_WIN_1000()].steps, 150);

    // The incremental one unlocks at its total and never counts past it.
    gs.setStepsAtLeast(Def::ACHI_MULTI_WIN_1000(), 1200);
    for (auto& a : achievements(gs))
        if (a.id == Def::ACHI_MULTI_WIN_1000()) {
            EXPECT_TRUE(a.unlocked);
            EXPECT_EQ(a.steps, 1000);
        }
}

TEST_F(LocalGameServicesTest, LeaderboardKeepsTheBestScoreAndRanksThePlayerAmongTheHouse)
{
    LocalGameServices gs;
    ASSERT_TRUE(signIn(gs, true));
    const std::string stars = Def::LEADER_STAR();
    // The house table for stars: 1500, 600, 240, 90, 25.
    auto page = board(gs, stars);
    EXPECT_EQ(page.entries, 5);
    // The player has no row until a first score is sent.
    EXPECT_FALSE(page.player);

    gs.submitScore(stars, 240);
    gs.submitScore(stars, 100); // worse: the best stays
    page = board(gs, stars, 2);
    ASSERT_TRUE(page.player);
    EXPECT_EQ(page.player->score, 240);
    // A tie shares the rank; the player is listed above the house row they tie with.
    EXPECT_EQ(page.player->rank, 3);
    EXPECT_EQ(page.entries, 6);
    ASSERT_EQ(page.top.size(), 2u);
    EXPECT_EQ(page.top[0].score, 1500);
    EXPECT_EQ(page.top[0].rank, 1);

    gs.submitScore(stars, 5000);
    page = board(gs, stars, 3);
    ASSERT_TRUE(page.player);
    EXPECT_EQ(page.player->rank, 1);
    // With 5000 the player passes the house's 1500 and heads the list, and the old leader moves to
    // rank 2.
    EXPECT_EQ(page.top[0].playerId, page.player->playerId);
    EXPECT_EQ(page.top[1].rank, 2);
}

TEST_F(LocalGameServicesTest, ADamagedFileStartsAfresh)
{
    std::filesystem::create_directories(dataDir() / "services");
    // Written before the provider exists, so the provider meets the damage when it reads its
    // state. It must then act as if there were no account: silent sign-in fails and an interactive
    // one works.
    std::ofstream(dataDir() / "services" / "games.json") << "{ not json";
    LocalGameServices gs;
    EXPECT_FALSE(signIn(gs, false));
    EXPECT_TRUE(signIn(gs, true));
}

class LocalAdsTest : public WorldFixture {};

// Each placement has two creatives taken by turns, so three loads give the first, the second and
// the first again.
TEST_F(LocalAdsTest, EachPlacementTakesItsHouseCreativesInTurn)
{
    LocalAds ads;
    for (AdPlacement p : {AdPlacement::BANNER, AdPlacement::MIDDLE, AdPlacement::INTERSTITIAL, AdPlacement::REWARDED}) {
        std::vector<std::string> ids;
        for (int i = 0; i < 3; ++i)
            ads.load(p, "unit", [&](std::optional<AdCreative> ad) {
                ASSERT_TRUE(ad) << placementName(p);
                EXPECT_EQ(ad->placement, p);
                EXPECT_FALSE(ad->image.empty());
                EXPECT_GT(ad->headlineTextId, 0);
                if (p == AdPlacement::REWARDED) {
                    EXPECT_GT(ad->seconds, 0.0f);
                }
                ids.push_back(ad->id);
            });
        // Stops the test if an answer is missing, before the elements below are read.
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_NE(ids[0], ids[1]) << placementName(p);
        EXPECT_EQ(ids[0], ids[2]) << placementName(p);
    }
}

TEST_F(LocalAdsTest, NoHouseListMeansFailedLoads)
{
    // The data folder serves as the content root here and holds no list of ads, so there is
    // nothing to load.
    engine::Application::setContentRoot(dataDir().string());
    LocalAds ads;
    bool answered = false;
    ads.load(AdPlacement::REWARDED, "unit", [&](std::optional<AdCreative> ad) {
        // Tells an empty answer from no answer at all: a failed load still has to call back, or a
        // caller would wait for ever.
        answered = true;
        EXPECT_FALSE(ad);
    });
    EXPECT_TRUE(answered);
}

class LocalPromotionTest : public WorldFixture {};

TEST_F(LocalPromotionTest, ServesContentAddressesOnly)
{
    LocalPromotion promo;
    std::optional<std::string> doc;
    promo.fetchText(LocalPromotion::DOCUMENT, [&](auto text) { doc = text; });
    ASSERT_TRUE(doc);
    EXPECT_NE(doc->find("PACKAGE"), std::string::npos);

    struct Case {
        const char* address;
        bool served;
    };
    // Only a path below the content folder is served. Climbing out with "..", an absolute path,
    // another scheme, a bare prefix and a path without the prefix all come back as empty bytes.
    for (const Case& c : {Case{"content:More/gotit.png", true}, Case{"content:../CMakeCache.txt", false},
                          Case{"content:/etc/passwd", false}, Case{"http://example.invalid/a.png", false},
                          Case{"content:", false}, Case{"More/gotit.png", false}}) {
        engine::Bytes got;
        promo.fetchBytes(c.address, [&](engine::Bytes b) { got = std::move(b); });
        EXPECT_EQ(!got.empty(), c.served) << c.address;
    }
}

TEST_F(LocalPromotionTest, WithoutAnAddressTheLocalProvidersServe)
{
    Providers::reset();
    EXPECT_TRUE(Providers::address().empty());
    // A dynamic_cast of a pointer gives null for another type instead of throwing, so a wrong
    // provider shows up as a plain failed check.
    EXPECT_NE(dynamic_cast<LocalGameServices*>(&Providers::gameServices()), nullptr);
    EXPECT_NE(dynamic_cast<LocalAds*>(&Providers::ads()), nullptr);
    EXPECT_NE(dynamic_cast<LocalPromotion*>(&Providers::promotion()), nullptr);
}
