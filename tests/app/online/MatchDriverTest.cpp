// The match driver: its handshake, the draw for who starts, and the silent opponent, against a
// real relay on a loopback port of the test's own. The opponent is a bare relay client that answers
// with frames written out by hand.
#include <gtest/gtest.h>

#include <thread>

#include "core/Computer.h"
#include "online/MatchMessages.h"
#include "online/MatchClient.h"
#include "online/MatchDriver.h"
#include "relay/RelayServer.h"
#include "support/app/GameSceneFixture.h"
#include "ui/text/TextIdMatch.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/kit/UIToast.h"
#include "ui/text/XmlLocalization.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Vk::MatchDriver;
namespace Ev = Vk::MatchEvent;

// The other device, by hand: it joins the driver's room and records every event it gets.
struct Opponent : RelayListener {
    Opponent() : client(Def::RELAY_APP_ID(), "")
    {
        client.setNickName("usr77");
        client.setListener(this);
    }
    void onRegionListReceived(RelayRegionHandler& regions) override
    {
        regions.pingMinimumOfRegions([this](RelayRegionHandler& r) { client.connectToRegionMaster(r.bestRegion()->code); });
    }
    void onConnectedToMaster() override { client.joinRandomRoom(); }
    void onJoinRandomFailed(int, const std::string&) override { client.createRoom(); }
    void onEvent(std::uint8_t code, const Bytes& data, int) override { events.emplace_back(code, data); }
    int count(std::uint8_t code) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [code](const auto& e) { return e.first == code; }));
    }
    void raise(std::uint8_t code, const Bytes& data) { client.raiseEvent(code, data); }

    RelayClient client;
    std::vector<std::pair<std::uint8_t, Bytes>> events;
};

class MatchDriverTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        relay::RelayOptions o;
        o.listen = "127.0.0.1:0";
        o.log = [](std::string_view) {};
        server = std::make_unique<relay::RelayServer>(o);
        ASSERT_TRUE(server->start());
        Vk::MatchClient::setAddress(server->address());
        driver = &MatchDriver::Instance();
        driver->drawUserLevel = [] { return Vk::UserLevel{0, 0, 0, 0}; };
        myInfo = GameManager::Instance().myMultiInfo();
    }
    void TearDown() override
    {
        Vk::MatchClient::setAddress("");
        GameSceneFixture::TearDown();
        server.reset();
    }

    // One frame of the game, and the sockets a moment to carry what it sent.
    void frame()
    {
        if (opponent)
            opponent->client.service(1);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runner.step();
    }
    bool frameUntil(const std::function<bool()>& done, double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (done())
                return true;
            frame();
        }
        return done();
    }
    void framesFor(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i)
            frame();
    }

    std::unique_ptr<relay::RelayServer> server;
    engine::HeadlessRunner runner;
    MatchDriver* driver = nullptr;
    std::unique_ptr<Opponent> opponent;
    Bytes myInfo;
};

TEST_F(MatchDriverTest, HandshakeThenTheSmallerDrawStartsAndASilentOpponentIsPlayedByTheComputer)
{
    Adapter::Instance().send(MESSAGE::MULTIPLAY, myInfo);
    ASSERT_TRUE(frameUntil([&] { return driver->client().inRoom(); }, 10.0));
    EXPECT_EQ(driver->_threadType, MatchDriver::THREAD_CONNECT);
    EXPECT_TRUE(GameManager::Instance().isWaiting);

    opponent = std::make_unique<Opponent>();
    ASSERT_TRUE(opponent->client.connectToNameServer(server->address()));
    ASSERT_TRUE(frameUntil([&] { return opponent->client.inRoom(); }, 10.0));
    // The driver hears of the newcomer a moment later, in its own service of the link.
    EXPECT_TRUE(frameUntil([&] { return GameManager::Instance().enemyName() == "usr77"; }, 3.0));
    EXPECT_FALSE(GameManager::Instance().isEnemyLeft);

    // The opponent's side of the handshake: success once it heard a check, then its match
    // information with a draw larger than ours.
    ASSERT_TRUE(frameUntil([&] { return opponent->count(Ev::CONNECT_CHECK) > 0; }, 3.0));
    opponent->raise(Ev::CONNECT_SUCCESS, {8});
    ASSERT_TRUE(frameUntil([&] { return opponent->count(Ev::SYNCHRO) > 0; }, 3.0));
    EXPECT_EQ(opponent->count(Ev::CONNECT_SUCCESS), 1);
    const Bytes& synchro = std::find_if(opponent->events.begin(), opponent->events.end(),
                                        [](const auto& e) { return e.first == Ev::SYNCHRO; })->second;
    Bytes expected{0, 0, 0, 0};
    expected.insert(expected.end(), myInfo.begin(), myInfo.end());
    EXPECT_EQ(synchro, expected);

    Bytes theirs{4, 127, 127, 127, 'g', 'b', 200};
    theirs.resize(Vk::Synchro::SIZE, 1);
    opponent->raise(Ev::SYNCHRO, theirs);
    GameManager& gm = GameManager::Instance();
    ASSERT_TRUE(frameUntil([&] { return gm.isMatching; }, 3.0));
    EXPECT_EQ(driver->_threadType, MatchDriver::THREAD_INGAME);
    EXPECT_EQ(gm.gameMode, GameManager::MULTI);
    EXPECT_FALSE(gm.isComputer);
    EXPECT_EQ(gm.startPlayer, Def::PLAYER_1);
    EXPECT_EQ(gm.enemyNational(), "gb");
    EXPECT_EQ(gm.enemyBallType, 13);
    // We start, so the board stays ours.
    EXPECT_EQ(Bytes(gm.panelNumList.begin(), gm.panelNumList.end()), Bytes(myInfo.begin() + 3, myInfo.end()));

    // A shot record from the opponent lands in the queue as it was sent.
    const Bytes skip{Def::MULTI_SKIP};
    opponent->raise(Ev::DATA, skip);
    ASSERT_TRUE(frameUntil([&] { return !gm.multiData.empty(); }, 3.0));
    EXPECT_EQ(gm.multiData.back(), skip);

    // Then nothing more from the opponent: 30 whole seconds of silence are tolerated.
    framesFor(30.5);
    EXPECT_FALSE(gm.isComputer);
    EXPECT_EQ(gm.pingDelayTime, 30);
    EXPECT_GE(opponent->count(Ev::PING), 6); // every 5 s
    ASSERT_TRUE(frameUntil([&] { return gm.isComputer; }, 2.0));
    EXPECT_TRUE(gm.isEnemyLeft);
    EXPECT_GT(gm.pingDelayTime, 30);
    ASSERT_TRUE(frameUntil([&] { return !driver->client().inRoom(); }, 3.0));
}

// A relay nobody answers at: the wait dialog goes and the player is told why, rather than being
// left at the stake picker without a word.
TEST_F(MatchDriverTest, ARelayThatRefusesTheConnectionEndsTheWaitWithANotice)
{
    Vk::MatchClient::setAddress("127.0.0.1:1");
    Adapter::Instance().send(MESSAGE::MULTIPLAY, myInfo);
    auto* toast = engine::findObjectOfType<UIToast>(true);
    ASSERT_TRUE(toast);
    const std::string notice = XmlLocalization::GetValue(TextId::MATCH_UNREACHABLE);
    ASSERT_TRUE(frameUntil([&] { return toast->text() == notice; }, 10.0)) << toast->text();
    EXPECT_FALSE(driver->client().inRoom());
    const auto top = [] {
        UIScreen* p = UIManager::Instance().topPopup();
        return p ? p->gameObject().name() : std::string();
    };
    EXPECT_TRUE(frameUntil([&] { return top() != "WaitPopup"; }, 1.0)) << "the wait dialog stays";
}

TEST_F(MatchDriverTest, ALonePlayerChecks21TimesThenPlaysTheComputer)
{
    Adapter::Instance().send(MESSAGE::MULTIPLAY, myInfo);
    ASSERT_TRUE(frameUntil([&] { return driver->client().inRoom(); }, 10.0));
    const float joined = engine::Time::time();
    GameManager& gm = GameManager::Instance();
    ASSERT_TRUE(frameUntil([&] { return gm.isMatching; }, 30.0));
    // The 21st unanswered period of 1.1 s.
    EXPECT_NEAR(engine::Time::time() - joined, 23.1f, 0.2f);
    EXPECT_TRUE(gm.isComputer);
    EXPECT_TRUE(gm.isEnemyLeft);
    EXPECT_EQ(gm.gameMode, GameManager::MULTI);
    ASSERT_TRUE(frameUntil([&] { return !driver->client().inRoom(); }, 3.0));
}

TEST_F(MatchDriverTest, AnEarlySynchroWaitsAndATieDrawsAgain)
{
    // No room: what the driver sends goes nowhere, what it receives is handed in directly.
    std::vector<Vk::UserLevel> draws{{1, 2, 3, 4}, {9, 0, 0, 0}};
    driver->drawUserLevel = [&] {
        const Vk::UserLevel d = draws.front();
        if (draws.size() > 1)
            draws.erase(draws.begin());
        return d;
    };
    driver->_myData = myInfo;
    driver->startThread();
    Bytes tie{1, 2, 3, 4};
    tie.insert(tie.end(), myInfo.begin(), myInfo.end());
    driver->onEvent(Ev::SYNCHRO, tie); // before our own: remembered
    EXPECT_TRUE(driver->_isReceivedInfo);
    driver->onEvent(Ev::CONNECT_SUCCESS, {8});
    GameManager& gm = GameManager::Instance();
    framesFor(1.3); // one handshake period: our SYNCHRO goes, then the tie is found
    EXPECT_EQ(driver->_threadType, MatchDriver::THREAD_MAPSELECT);
    EXPECT_FALSE(gm.isMatching);
    EXPECT_FALSE(driver->_isReceivedInfo); // the tie threw the old one away and drew again
    EXPECT_EQ(driver->_myUserLevel, (Vk::UserLevel{9, 0, 0, 0}));

    Bytes second{8, 127, 127, 127};
    second.insert(second.end(), myInfo.begin(), myInfo.end());
    second[4 + 3] = 5; // their board differs: as they start, it is the one played
    driver->onEvent(Ev::SYNCHRO, second);
    framesFor(0.2);
    ASSERT_TRUE(gm.isMatching);
    EXPECT_EQ(gm.startPlayer, Def::PLAYER_MULTI);
    EXPECT_EQ(gm.panelNumList[0], 5);
    EXPECT_EQ(Game::Instance()->session().currentPlayer(), Def::PLAYER_MULTI);
}

TEST_F(MatchDriverTest, ReceivedEventsBeyondTheKnownCodesOnlyResetTheSilence)
{
    driver->_threadType = MatchDriver::THREAD_INGAME;
    const struct {
        std::uint8_t code;
        Bytes payload;
        std::size_t queued;
    } cases[] = {
        {Ev::DATA, {0, 1}, 1}, {Ev::PING, {1}, 0}, {9, {9}, 0}, {255, {}, 0}, {Ev::SYNCHRO, {1, 2, 3}, 0},
        {Ev::SYNCHRO, Bytes(33, 1), 0},
    };
    for (const auto& c : cases) {
        GameManager::Instance().multiData.clear();
        driver->_pingTimer = 42;
        driver->onEvent(c.code, c.payload);
        EXPECT_EQ(driver->_pingTimer, 0);
        EXPECT_EQ(GameManager::Instance().multiData.size(), c.queued) << int(c.code);
    }
    EXPECT_FALSE(driver->_isReceivedInfo); // a short or long SYNCHRO is no draw
}

TEST_F(MatchDriverTest, APlayerAlreadyInTheRoomIsAnnouncedBeforeTheMatchPopupIsAskedFor)
{
    opponent = std::make_unique<Opponent>();
    ASSERT_TRUE(opponent->client.connectToNameServer(server->address()));
    ASSERT_TRUE(frameUntil([&] { return opponent->client.inRoom(); }, 10.0));
    GameManager& gm = GameManager::Instance();
    gm.isEnemyLeft = true;
    std::string nameWhenWaiting;
    const auto watch = Adapter::Instance().received.subscribe([&](const ReceivedMessage& m) {
        if (m.type == static_cast<int>(MESSAGE::WAITING))
            nameWhenWaiting = GameManager::Instance().enemyName();
    });
    Adapter::Instance().send(MESSAGE::MULTIPLAY, myInfo);
    ASSERT_TRUE(frameUntil([&] { return gm.isWaiting; }, 10.0));
    Adapter::Instance().received.unsubscribe(watch);
    EXPECT_EQ(nameWhenWaiting, "usr77");
    EXPECT_FALSE(gm.isEnemyLeft);
    const std::string nick = driver->client().nickName();
    EXPECT_TRUE(nick.size() >= 4 && nick.size() <= 5 && nick.rfind("usr", 0) == 0) << nick;
}

TEST_F(MatchDriverTest, PausedPlayNeitherPingsNorCountsSilence)
{
    driver->_myData = myInfo;
    driver->startThread();
    driver->_threadType = MatchDriver::THREAD_INGAME;
    framesFor(2.0);
    const int counted = driver->_pingTimer;
    EXPECT_NEAR(counted, 20, 1);
    engine::Time::setTimeScale(0.0f);
    framesFor(40.0);
    EXPECT_EQ(driver->_pingTimer, counted);
    EXPECT_FALSE(GameManager::Instance().isComputer);
    engine::Time::setTimeScale(1.0f);
}

TEST_F(MatchDriverTest, ARematchUsesTheOpponentsSynchroThatCameFirst)
{
    driver->_myData = myInfo;
    driver->startThread();
    driver->_threadType = MatchDriver::THREAD_INGAME;
    GameManager& gm = GameManager::Instance();
    Bytes theirs{100, 0, 0, 0};
    theirs.insert(theirs.end(), myInfo.begin(), myInfo.end());
    driver->onEvent(Ev::SYNCHRO, theirs);
    framesFor(0.5);
    EXPECT_FALSE(gm.isMatching); // nothing until the local player asks
    Adapter::Instance().send(MESSAGE::REMATCH, GameManager::Instance().myMultiInfo());
    EXPECT_EQ(driver->_threadType, MatchDriver::THREAD_MAPSELECT);
    framesFor(0.2);
    EXPECT_TRUE(gm.isMatching);
    EXPECT_EQ(driver->_threadType, MatchDriver::THREAD_INGAME);
    EXPECT_EQ(gm.startPlayer, Def::PLAYER_1); // our draw 0,0,0,0 is the smaller
}

} // namespace
