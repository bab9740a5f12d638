// The game services, adverts and promotion the game gets with a services address configured:
// the remote providers over a real `lobtoss serve`, seeded from the game's content.
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/MainThreadQueue.h"
#include "support/PostgresCluster.h"
#include "support/ServerProcess.h"
#include "services/Config.h"
#include "services/Def.h"
#include "services/MoreManager.h"
#include "services/Providers.h"
#include "services/RemoteAds.h"
#include "services/RemoteGameServices.h"
#include "support/Settle.h"
#include "support/WorldFixture.h"

using json = nlohmann::json;

class RemoteProvidersTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        _serverData = dataDir().string() + "-server";
        std::filesystem::remove_all(_serverData);
    }
    void TearDown() override
    {
        Vk::Providers::reset();
        WorldFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(_serverData, ec);
    }

    void configure(const json& config)
    {
        engine::Files::makeDirectories(engine::Application::persistentDataPath());
        engine::Files::write(Config::filePath(), config.dump());
        Config::reload();
        Vk::Providers::reset();
    }

    static void settle() { settleHttp(1000); }

    std::optional<Vk::PlayerAccount> signIn(bool interactive)
    {
        std::optional<Vk::PlayerAccount> got;
        Vk::Providers::gameServices().signIn(interactive, [&](std::optional<Vk::PlayerAccount> a) { got = a; });
        settle();
        return got;
    }

    std::string _serverData;
};

// The game services keep their account, achievements and scores in the server's store: each one.
class RemoteProvidersStoresTest : public RemoteProvidersTest, public ::testing::WithParamInterface<StorageBackend> {};

TEST_P(RemoteProvidersStoresTest, GameServicesKeepAnAccountAchievementsAndBestScoresOnTheServer)
{
    std::string skip;
    const auto store = storeOptions(GetParam(), skip);
    if (!store)
        GTEST_SKIP() << skip;
    ServerProcess server(LOBTOSS_EXE, _serverData, *store);
    configure({{"SERVICES_ADDRESS", server.address()}});
    auto& games = Vk::Providers::gameServices();
    ASSERT_NE(dynamic_cast<Vk::RemoteGameServices*>(&games), nullptr);

    EXPECT_FALSE(signIn(false)); // silent: no account yet
    auto account = signIn(true);
    ASSERT_TRUE(account);
    EXPECT_EQ(games.serverAuthCode().size(), 64u);
    // The made-up credentials are this user's alone.
    struct stat st {};
    ASSERT_EQ(stat(Vk::RemoteGameServices::accountFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_TRUE(signIn(false)); // and a later start signs in silently

    games.unlockAchievement(Def::ACHI_STAR_10());
    games.setStepsAtLeast(Def::ACHI_MULTI_WIN_1000(), 150);
    games.setStepsAtLeast(Def::ACHI_MULTI_WIN_1000(), 20);
    games.submitScore(Def::LEADER_STAR(), 30);
    games.submitScore(Def::LEADER_STAR(), 12);
    settle();
    std::optional<std::vector<Vk::AchievementState>> achievements;
    games.loadAchievements([&](auto a) { achievements = a; });
    std::optional<Vk::LeaderboardPage> page;
    games.loadLeaderboard(Def::LEADER_STAR(), 10, [&](auto p) { page = p; });
    settle();
    ASSERT_TRUE(achievements);
    ASSERT_EQ(achievements->size(), 2u);
    for (const auto& a : *achievements) {
        if (a.id == Def::ACHI_STAR_10()) {
            EXPECT_TRUE(a.unlocked);
            EXPECT_GT(a.unlockedAt, 0);
        } else {
            EXPECT_EQ(a.id, Def::ACHI_MULTI_WIN_1000());
            EXPECT_EQ(a.steps, 150);
            EXPECT_FALSE(a.unlocked);
        }
    }
    ASSERT_TRUE(page);
    ASSERT_EQ(page->top.size(), 1u);
    EXPECT_EQ(page->top[0].score, 30);
    ASSERT_TRUE(page->player);
    EXPECT_EQ(page->player->rank, 1);
    EXPECT_EQ(page->entries, 1);

    // Signed out: silent sign-in waits for the player, reports are dropped.
    games.signOut();
    EXPECT_TRUE(games.serverAuthCode().empty());
    EXPECT_FALSE(signIn(false));
    games.submitScore(Def::LEADER_STAR(), 99);
    settle();
    ASSERT_TRUE(signIn(true));
    games.loadLeaderboard(Def::LEADER_STAR(), 10, [&](auto p) { page = p; });
    settle();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->top[0].score, 30);
}

INSTANTIATE_TEST_SUITE_P(Stores, RemoteProvidersStoresTest,
                         ::testing::Values(StorageBackend::SQLITE, StorageBackend::POSTGRES),
                         [](const auto& info) { return std::string(backendName(info.param)); });

TEST_F(RemoteProvidersTest, AdvertsAndThePromotionPageComeFromTheServer)
{
    // An empty server data folder filled from the game's content.
    ServerProcess server(LOBTOSS_EXE, _serverData, engine::Application::contentRoot());
    configure({{"SERVICES_ADDRESS", server.address()}});

    std::optional<Vk::AdCreative> banner;
    Vk::Providers::ads().load(Vk::AdPlacement::BANNER, "banner-unit", [&](auto c) { banner = c; });
    settle();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->placement, Vk::AdPlacement::BANNER);
    ASSERT_GT(banner->image.size(), 8u);
    EXPECT_EQ(banner->image[1], 'P'); // a PNG
    EXPECT_GT(banner->headlineTextId, 0);

    // The page gets ready through the same manager as offline: the document, 6 page pictures and
    // the app icons, all over HTTP.
    MoreManager& more = MoreManager::Instance();
    more.desktopHostStart("us");
    settle();
    EXPECT_TRUE(more.m_bDownloadDone);
    EXPECT_EQ(more.m_nDownloadEtcCnt, MoreManager::PAGE_IMAGES);
    EXPECT_GE(static_cast<int>(more.m_IconinfoVector.size()), MoreManager::PAGE_ICONS);
}
