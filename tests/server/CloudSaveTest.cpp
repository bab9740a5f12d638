// The profile's cloud copy end to end: the game's own cloud code over a real `lobtoss serve` on
// a loopback port, and over the folder that stands in for it offline.
#include "profile/CloudCopyManager.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "engine/object/SceneManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Http.h"
#include "engine/platform/MainThreadQueue.h"
#include "profile/PlayerInfo.h"
#include "profile/ProfileFile.h"
#include "support/PostgresCluster.h"
#include "support/ServerProcess.h"
#include "services/Adapter.h"
#include "services/CloudStore.h"
#include "services/Config.h"
#include "services/GameServicesManager.h"
#include "services/Providers.h"
#include "services/RemoteGameServices.h"
#include "services/Def.h"
#include "support/WorldFixture.h"
#include "ui/startup/IntroSequence.h"

using json = nlohmann::json;

class CloudSaveTest : public WorldFixture {
protected:
    void TearDown() override
    {
        Vk::CloudStores::set(nullptr);
        Vk::Providers::reset();
        Vk::CloudCopyManager::setSignedInCheck(nullptr);
        unsetenv("LOBTOSS_LOCALE");
        engine::Log::setEnabled(true); // the start-up switches it off
        WorldFixture::TearDown();
        std::error_code ec;
        for (const auto& d : _folders)
            std::filesystem::remove_all(d, ec);
    }

    std::string folder(const std::string& name)
    {
        auto p = dataDir().string() + "-" + name;
        std::filesystem::remove_all(p);
        _folders.push_back(p);
        return p;
    }

    // A new install or a new start in `data`: a fresh world, the profile loaded from the folder,
    // the settings of that folder's config.json.
    PlayerInfo& startIn(const std::string& data, json config)
    {
        engine::Engine::get().resetWorld();
        Vk::CloudStores::set(nullptr);
        engine::Application::setPersistentDataPath(data);
        engine::Files::makeDirectories(data);
        // The player's account on the server, as the game keeps it (see remote()).
        if (config.contains("account")) {
            engine::Files::makeDirectories(data + "/services");
            engine::Files::write(Vk::RemoteGameServices::accountFilePath(),
                                 json{{"account", config["account"]}, {"password", "a long password"}}.dump());
            config.erase("account");
        }
        engine::Files::write(data + "/config.json", config.dump());
        Config::reload();
        Vk::Providers::reset();
        PlayerInfo& p = PlayerInfo::Instance();
        p.load();
        Vk::CloudCopyManager::Instance();
        return p;
    }

    // The session token the game services' sign-in hands the cloud (their server auth code).
    std::string signIn(const std::string& address, const std::string& account)
    {
        engine::HttpRequest r;
        r.method = "POST";
        r.url = address + "/v1/signin";
        r.body = json{{"account", account}, {"password", "a long password"}}.dump();
        auto answer = engine::Http::sendAndWait(r);
        EXPECT_EQ(answer.status, 200) << answer.error;
        return answer.status == 200 ? json::parse(answer.body)["token"].get<std::string>() : "";
    }

    // The settings of a player of the server at `address`, and (not a setting: startIn writes it
    // as the account file) the account they sign in to.
    static json remote(const std::string& address, const std::string& account)
    {
        return {{"SERVICES_ADDRESS", address}, {"account", account}};
    }

    // The player signs in to the game services, as the sign-in button does; the cloud follows.
    void signInToGameServices()
    {
        Vk::GameServicesManager::Instance().SignIn(0);
        settle();
    }

    // Frames until the network and the cloud have answered everything asked of them.
    void settle()
    {
        for (int i = 0; i < 1000; ++i) {
            engine::MainThreadQueue::drain();
            if (!Vk::CloudCopyManager::Instance().isBusy() && engine::Http::inFlight() == 0 &&
                engine::MainThreadQueue::pending() == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the cloud never answered";
    }

    // The cloud copy as the server holds it.
    json storedFile(const std::string& address, const std::string& account)
    {
        const std::string token = signIn(address, account);
        const engine::HttpRequest me{.url = address + "/v1/me", .headers = {{"Authorization", "Bearer " + token}}};
        const std::string player = json::parse(engine::Http::sendAndWait(me).body)["player"];
        const engine::HttpRequest get{.url = address + "/v1/user/" + player + "/userInfo.json",
                                      .headers = {{"Authorization", "Bearer " + token}}};
        auto answer = engine::Http::sendAndWait(get);
        return answer.status == 200 ? json::parse(answer.body) : json();
    }

    int uploads()
    {
        int n = 0;
        for (const auto& m : Adapter::Instance().history())
            n += m.type == static_cast<int>(MESSAGE::SAVE_SAVEDGAME);
        return n;
    }

    static std::string fileText(const std::string& path)
    {
        auto t = engine::Files::readText(path);
        return t ? *t : std::string();
    }

    std::vector<std::string> _folders;
};

// The cases whose server keeps what it is sent, on each store.
class CloudSaveStoresTest : public CloudSaveTest, public ::testing::WithParamInterface<StorageBackend> {
protected:
    void SetUp() override
    {
        CloudSaveTest::SetUp();
        std::string skip;
        auto options = storeOptions(GetParam(), skip);
        if (!options)
            GTEST_SKIP() << skip;
        _store = std::move(*options);
    }
    std::vector<std::string> _store;
};

TEST_P(CloudSaveStoresTest, ASecondDataFolderOnTheSameAccountTakesTheProgressOver)
{
    ServerProcess server(LOBTOSS_EXE, folder("server"), _store);
    ASSERT_GT(server.port(), 0);
    const json config = remote(server.address(), "anna");

    // First install: no cloud copy yet, so it counts as synchronised and the next save uploads.
    const std::string first = folder("first");
    PlayerInfo& a = startIn(first, config);
    signInToGameServices();
    ASSERT_TRUE(a.isCloudCopyLoaded());
    a.setGold(7777);
    settle();
    const int uploadedVersion = storedFile(server.address(), "anna")["save_version"];
    EXPECT_FALSE(Vk::CloudCopyManager::Instance().isWriteAble());
    a.setClearLevel(12); // a second change in the run is not uploaded
    settle();

    // Second install on another folder, signed in to the same account: the cloud copy wins.
    PlayerInfo& b = startIn(folder("second"), config);
    EXPECT_EQ(b.gold(), 5000);
    signInToGameServices();
    EXPECT_EQ(b.gold(), 7777);
    EXPECT_EQ(b.clearLevel(), 0);
    EXPECT_TRUE(b.isCloudCopyLoaded());
    // ... and is uploaded again at once, one version up, which uses the run's upload.
    EXPECT_EQ(uploads(), 1);
    EXPECT_EQ(b.saveVersion(), uploadedVersion + 1);
    EXPECT_FALSE(Vk::CloudCopyManager::Instance().isWriteAble());

    // Another player on that server starts from nothing of Anna's.
    PlayerInfo& c = startIn(folder("third"), remote(server.address(), "ben"));
    signInToGameServices();
    EXPECT_EQ(c.gold(), 5000);
    EXPECT_TRUE(c.isCloudCopyLoaded());
}

TEST_F(CloudSaveTest, ALaunchSignsInSilentlyAndTakesTheCloudCopyOver)
{
    ServerProcess server(LOBTOSS_EXE, folder("server"));
    const json config = remote(server.address(), "anna");
    PlayerInfo& a = startIn(folder("first"), config);
    // A well-played profile: many saves, so its version is above what a new install's start-up
    // reaches on its own (the newer copy wins the merge).
    for (int i = 0; i < 40; ++i)
        a.setIsEffect(i % 2 == 1);
    signInToGameServices();
    a.setGold(7777);
    settle();

    // A new install of the same player, started as the player starts the game.
    startIn(folder("second"), config);
    setenv("LOBTOSS_LOCALE", "en_US", 1);
    engine::Settings::reload();
    ASSERT_TRUE(engine::SceneManager::loadSceneNow(Def::SCENE_INTRO));
    runSeconds(IntroSequence::LOGO_SECONDS + 0.1);
    settle();
    EXPECT_TRUE(Vk::GameServicesManager::Instance().isConnect());
    EXPECT_EQ(PlayerInfo::Instance().gold(), 7777);
    EXPECT_TRUE(PlayerInfo::Instance().isCloudCopyLoaded());
}

TEST_F(CloudSaveTest, AnOlderCloudCopyIsIgnoredAndTheNextChangeUploadsTheLocalProfile)
{
    ServerProcess server(LOBTOSS_EXE, folder("server"));
    const std::string token = signIn(server.address(), "anna");
    PlayerInfo& a = startIn(folder("a"), remote(server.address(), "anna"));
    for (int i = 0; i < 8; ++i)
        a.setGold(6000 + i); // local version 8
    // A cloud copy of version 5.
    engine::HttpRequest me{.url = server.address() + "/v1/me", .headers = {{"Authorization", "Bearer " + token}}};
    const std::string player = json::parse(engine::Http::sendAndWait(me).body)["player"];
    engine::HttpRequest put{.method = "PUT",
                            .url = server.address() + "/v1/user/" + player + "/userInfo.json",
                            .headers = {{"Authorization", "Bearer " + token}},
                            .body = R"({"save_version":5,"gold":1,"firebase_storage_load":true})"};
    ASSERT_EQ(engine::Http::sendAndWait(put).status, 204);

    signInToGameServices();
    EXPECT_EQ(a.gold(), 6007);
    EXPECT_TRUE(a.isCloudCopyLoaded());
    EXPECT_TRUE(Vk::CloudCopyManager::Instance().isWriteAble()); // the forced upload was refused
    a.setGold(9000);
    settle();
    engine::HttpRequest get{.url = put.url, .headers = put.headers};
    EXPECT_EQ(json::parse(engine::Http::sendAndWait(get).body)["gold"], 9000);
}

TEST_P(CloudSaveStoresTest, AServerKilledMidUploadLeavesBothCopiesWholeAndTheNextStartUploads)
{
    const std::string serverData = folder("server");
    auto server = std::make_unique<ServerProcess>(LOBTOSS_EXE, serverData, _store);
    const json config = remote(server->address(), "anna");
    const std::string data = folder("player");

    // A first run uploads.
    PlayerInfo& first = startIn(data, config);
    signInToGameServices();
    first.setGold(7000);
    settle();

    // A second run: the server freezes with the upload under way and then dies.
    PlayerInfo& second = startIn(data, config);
    signInToGameServices();
    server->kill(SIGSTOP);
    second.setGold(7100);
    const std::string localFile = fileText(second.savePath());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server->kill(SIGKILL);
    settle();
    EXPECT_EQ(second.gold(), 7100);
    EXPECT_EQ(fileText(second.savePath()), localFile); // the local profile is untouched
    EXPECT_TRUE(engine::Files::exists(Vk::CloudCopyManager::pendingUploadPath()));

    // The server comes back over the same database: it still holds the first run's whole copy.
    server = std::make_unique<ServerProcess>(LOBTOSS_EXE, serverData, _store);
    const json again = remote(server->address(), "anna");
    EXPECT_EQ(storedFile(server->address(), "anna")["gold"], 7000);

    // The next start uploads what the failed one could not.
    PlayerInfo& third = startIn(data, again);
    EXPECT_EQ(third.gold(), 7100);
    signInToGameServices();
    EXPECT_EQ(storedFile(server->address(), "anna")["gold"], 7100);
    EXPECT_FALSE(engine::Files::exists(Vk::CloudCopyManager::pendingUploadPath()));
}

INSTANTIATE_TEST_SUITE_P(Stores, CloudSaveStoresTest, ::testing::Values(StorageBackend::SQLITE, StorageBackend::POSTGRES),
                         [](const auto& info) { return std::string(backendName(info.param)); });

// The server's own store refuses writes, as a full disk or a damaged database would: a trigger put
// into the server's database from outside aborts every write of a cloud file, so the real server
// answers its real 500. Dropped again, the store takes writes as before.
class CloudFilesRefused {
public:
    explicit CloudFilesRefused(const std::string& serverData)
    {
        EXPECT_EQ(sqlite3_open((serverData + "/services.db").c_str(), &_db), SQLITE_OK);
        sqlite3_busy_timeout(_db, 5000);
        run("CREATE TRIGGER refuse_insert BEFORE INSERT ON cloud_files BEGIN "
            "SELECT RAISE(ABORT, 'database or disk is full'); END");
        run("CREATE TRIGGER refuse_update BEFORE UPDATE ON cloud_files BEGIN "
            "SELECT RAISE(ABORT, 'database or disk is full'); END");
    }
    ~CloudFilesRefused() { sqlite3_close(_db); }
    void lift()
    {
        run("DROP TRIGGER refuse_insert");
        run("DROP TRIGGER refuse_update");
    }

private:
    void run(const char* sql)
    {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(_db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3* _db = nullptr;
};

TEST_F(CloudSaveTest, AServerErrorOnUploadLeavesTheProfileAloneAndTheNextStartUploads)
{
    const std::string serverData = folder("server");
    ServerProcess server(LOBTOSS_EXE, serverData);
    ASSERT_GT(server.port(), 0);
    const json config = remote(server.address(), "anna");
    const std::string data = folder("player");

    // A first run uploads.
    PlayerInfo& first = startIn(data, config);
    signInToGameServices();
    first.setGold(7000);
    settle();
    ASSERT_EQ(storedFile(server.address(), "anna")["gold"], 7000);

    // A second run signs in; then the server's store starts refusing writes.
    PlayerInfo& second = startIn(data, config);
    signInToGameServices();
    ASSERT_TRUE(second.isCloudCopyLoaded());
    CloudFilesRefused refused(serverData);
    {
        // What the game's upload meets: the server's 500, not a timeout or a refused connection.
        const std::string token = signIn(server.address(), "anna");
        const engine::HttpRequest me{.url = server.address() + "/v1/me", .headers = {{"Authorization", "Bearer " + token}}};
        const std::string player = json::parse(engine::Http::sendAndWait(me).body)["player"];
        const engine::HttpRequest put{.method = "PUT",
                                      .url = server.address() + "/v1/user/" + player + "/userInfo.json",
                                      .headers = {{"Authorization", "Bearer " + token}},
                                      .body = R"({"save_version":1})"};
        ASSERT_EQ(engine::Http::sendAndWait(put).status, 500);
    }
    second.setGold(7100);
    const std::string localFile = fileText(second.savePath());
    settle();
    EXPECT_EQ(second.gold(), 7100);
    EXPECT_EQ(fileText(second.savePath()), localFile); // byte for byte
    EXPECT_TRUE(engine::Files::exists(Vk::CloudCopyManager::pendingUploadPath()));
    EXPECT_EQ(storedFile(server.address(), "anna")["gold"], 7000); // the old copy stays whole

    // The store takes writes again. The run made its one upload; the next start makes the one
    // this run could not.
    refused.lift();
    second.setGold(7200);
    settle();
    EXPECT_EQ(storedFile(server.address(), "anna")["gold"], 7000);
    PlayerInfo& third = startIn(data, config);
    EXPECT_EQ(third.gold(), 7200);
    signInToGameServices();
    EXPECT_EQ(storedFile(server.address(), "anna")["gold"], 7200);
    EXPECT_FALSE(engine::Files::exists(Vk::CloudCopyManager::pendingUploadPath()));
}

TEST_F(CloudSaveTest, AServerThatStopsAnsweringLeavesTheProfileAloneUntilTheNextStart)
{
    // The server freezes with its sockets open: the game's requests time out.
    ServerProcess server(LOBTOSS_EXE, folder("server"));
    const std::string data = folder("player");
    PlayerInfo& p = startIn(data, remote(server.address(), "anna"));
    p.setGold(6100);
    const std::string before = fileText(p.savePath());
    server.kill(SIGSTOP);
    signInToGameServices();
    EXPECT_FALSE(Vk::GameServicesManager::Instance().isConnect());
    EXPECT_FALSE(p.isCloudCopyLoaded());
    EXPECT_EQ(p.gold(), 6100);
    EXPECT_EQ(fileText(p.savePath()), before);

    // The next start, with the server back, synchronises.
    server.kill(SIGCONT);
    PlayerInfo& again = startIn(data, remote(server.address(), "anna"));
    signInToGameServices();
    EXPECT_TRUE(again.isCloudCopyLoaded());
    EXPECT_EQ(again.gold(), 6100);
}

TEST_F(CloudSaveTest, OfflineTheCloudIsAFolderThatTwoDataFoldersCanShare)
{
    const std::string cloud = folder("cloud");
    const json config{{"CLOUD_FOLDER", cloud}};
    const std::string first = folder("a");
    PlayerInfo& a = startIn(first, config);
    signInToGameServices();
    ASSERT_TRUE(a.isCloudCopyLoaded());
    a.setGold(4321);
    settle();
    const std::string id = Vk::Providers::gameServices().serverAuthCode();
    const std::string file = cloud + "/user/" + id + "/userInfo.json";
    ASSERT_TRUE(engine::Files::exists(file));
    EXPECT_EQ(json::parse(fileText(file))["gold"], 4321);

    // The same local account in a second data folder takes the progress over.
    const std::string second = folder("b");
    PlayerInfo& b = startIn(second, config);
    engine::Files::makeDirectories(second + "/services");
    std::filesystem::copy_file(first + "/services/games.json", second + "/services/games.json");
    signInToGameServices();
    EXPECT_EQ(b.gold(), 4321);

    // A code that would leave the folder signs nobody in, and nothing is read or written.
    PlayerInfo& c = startIn(folder("c"), config);
    Vk::CloudCopyManager::setSignedInCheck([] { return true; });
    Vk::CloudCopyManager::Instance().signInCloudAuth("../../etc");
    settle();
    EXPECT_FALSE(c.isCloudCopyLoaded());
    EXPECT_FALSE(Vk::CloudStores::current().isSignedIn());
    Vk::CloudCopyManager::setSignedInCheck(nullptr);

    // Without a cloud folder setting the store is the data folder's own.
    PlayerInfo& d = startIn(folder("d"), json::object());
    signInToGameServices();
    d.setGold(10);
    settle();
    EXPECT_TRUE(engine::Files::exists(engine::Application::persistentDataPath() + "/cloud/user/" +
                                      Vk::Providers::gameServices().serverAuthCode() + "/userInfo.json"));
}

// A cloud copy is taken only when it would pass as a save file; one that cannot be read is no
// answer at all, so nothing is uploaded over it and the next sign-in asks again.
TEST_F(CloudSaveTest, ACloudCopyThatCannotBeReadIsNeitherTakenNorOverwritten)
{
    const std::string cloud = folder("cloud");
    const json config{{"CLOUD_FOLDER", cloud}};
    const std::string seed = folder("seed");
    startIn(seed, config);
    signInToGameServices();
    const std::string file = cloud + "/user/" + Vk::Providers::gameServices().serverAuthCode() + "/userInfo.json";
    engine::Files::makeDirectories(std::filesystem::path(file).parent_path().string());
    const char* copies[] = {
        "<html>502 Bad Gateway</html>",
        "",
        R"({"save_version":50,"gold":"5250"})",
        R"({"save_version":2147483647,"gold":1})",
        R"({"save_version":50,"clear_grade":"3|x"})",
    };
    for (const char* copy : copies) {
        const std::string data = folder("install");
        engine::Files::makeDirectories(data + "/services");
        std::filesystem::copy_file(seed + "/services/games.json", data + "/services/games.json");
        PlayerInfo& p = startIn(data, config);
        p.setGold(6543);
        ASSERT_TRUE(engine::Files::writeAtomic(file, std::string_view(copy)));
        signInToGameServices();
        EXPECT_EQ(p.gold(), 6543) << copy;
        EXPECT_FALSE(p.isCloudCopyLoaded()) << copy;
        p.setGold(7000);
        settle();
        EXPECT_EQ(fileText(file), copy);
    }
}

// A cloud copy that wins the merge replaces the profile, but the profile it replaced stays
// beside it as a save file the game would load.
TEST_F(CloudSaveTest, TakingACloudCopyKeepsTheProfileItReplaces)
{
    const std::string cloud = folder("cloud");
    const json config{{"CLOUD_FOLDER", cloud}};
    const std::string seed = folder("seed");
    startIn(seed, config);
    signInToGameServices();
    const std::string file = cloud + "/user/" + Vk::Providers::gameServices().serverAuthCode() + "/userInfo.json";
    engine::Files::makeDirectories(std::filesystem::path(file).parent_path().string());

    const std::string data = folder("install");
    engine::Files::makeDirectories(data + "/services");
    std::filesystem::copy_file(seed + "/services/games.json", data + "/services/games.json");
    PlayerInfo& p = startIn(data, config);
    for (int stage = 1; stage <= 4; ++stage)
        p.setClearGrade(stage, 3);
    p.setGold(5150);
    ASSERT_TRUE(engine::Files::writeAtomic(
        file, std::string_view(R"({"save_version":999999,"gold":5000,"firebase_storage_load":true})")));
    signInToGameServices();
    EXPECT_EQ(p.gold(), 5000);
    EXPECT_EQ(p.getClearGrade(1), 0);
    PlayerInfo::Saved before;
    ASSERT_TRUE(ProfileFile::checkFile(data + "/player.dat.before-cloud", &before, nullptr));
    EXPECT_EQ(before._gold, 5150);
    EXPECT_EQ(before._clearGrade[3], 3);
}
