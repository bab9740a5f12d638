// The bridge as the host and the game's services use it: the routing of every request, the entry
// points' text formats and the effects of the events.
#include <algorithm>

#include "core/GameManager.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "support/WorldFixture.h"
#include "ui/text/TEXT_TYPE.h"
#include "ui/text/XmlLocalization.h"

namespace {

// Stands in for the native layer: keeps what it was handed.
class RecordingHost : public AdapterHost {
public:
    std::vector<SentMessage> got;
    void send(const SentMessage& m) override { got.push_back(m); }
    std::string getNationalCode() override { return ""; }
    std::string getLanguageCode() override { return ""; }
    std::string getVersionName() override { return ""; }
    std::string getDeviceUuid() override { return "device"; }
};

class BridgeTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        _previous = Adapter::host();
        Adapter::setHost(&host);
    }
    void TearDown() override
    {
        Adapter::setHost(_previous);
        WorldFixture::TearDown();
    }
    int sentCount(MESSAGE type, SentMessage::Shape shape) const
    {
        const auto& h = Adapter::Instance().history();
        return static_cast<int>(std::count_if(h.begin(), h.end(), [&](const SentMessage& m) {
            return m.type == static_cast<int>(type) && m.shape == shape;
        }));
    }
    RecordingHost host;
    AdapterHost* _previous = nullptr;
};

using R = Adapter::Route;
using S = SentMessage::Shape;
using M = MESSAGE;

// The requests served inside the game, by shape; every other code and shape goes to the host.
struct Row {
    M code;
    S shape;
    R route;
};
const Row IN_GAME[] = {
    {M::PING, S::PLAIN, R::MATCH},
    {M::READY_FOR_START, S::PLAIN, R::MATCH},
    {M::GIVEUP, S::PLAIN, R::MATCH},
    {M::GAMECLEAR, S::PLAIN, R::MATCH},
    {M::GAMEOVER, S::PLAIN, R::MATCH},
    {M::CONNECT_CHECK, S::PLAIN, R::DROPPED},
    {M::CONNECT_SUCCESS, S::PLAIN, R::DROPPED},
    {M::LEFT_ROOM, S::PLAIN, R::MATCH},
    {M::MATCH_CANCEL, S::PLAIN, R::MATCH},
    {M::SIGNIN, S::PLAIN, R::GAME_SERVICES},
    {M::SIGNOUT, S::PLAIN, R::GAME_SERVICES},
    {M::SHOW_ACHIEVEMENTS, S::PLAIN, R::GAME_SERVICES},
    {M::SHOW_LEADERBOARDS, S::PLAIN, R::GAME_SERVICES},
    {M::SHOW_ADMOB_BANNER, S::PLAIN, R::ADS},
    {M::HIDE_ADMOB_BANNER, S::PLAIN, R::ADS},
    {M::SHOW_ADMOB_MIDDLE, S::PLAIN, R::ADS},
    {M::HIDE_ADMOB_MIDDLE, S::PLAIN, R::ADS},
    {M::SHOW_ADMOB_INTER, S::PLAIN, R::ADS},
    {M::SHOW_ADMOB_REWARD, S::PLAIN, R::ADS},
    {M::SHOW_WAIT_DIALOG, S::PLAIN, R::WAIT_POPUP},
    {M::HIDE_WAIT_DIALOG, S::PLAIN, R::WAIT_POPUP},
    {M::SIGNIN, S::INT, R::GAME_SERVICES},
    {M::SAVE_SAVEDGAME, S::STRING, R::CLOUD},
    {M::ACHI_UNLOCK, S::STRING, R::GAME_SERVICES},
    {M::ANALYTICS_SCREEN, S::STRING, R::ANALYTICS},
    {M::LEADER_UPLOAD, S::STRING_INT, R::GAME_SERVICES},
    {M::ACHI_STEP, S::STRING_INT, R::GAME_SERVICES},
    {M::DATA, S::BYTES, R::MATCH},
    {M::REMATCH, S::BYTES, R::MATCH},
    {M::SEND_MYINFO, S::BYTES, R::MATCH},
    {M::MULTIPLAY, S::BYTES, R::MATCH},
    {M::SIGNIN, S::INT_BYTES, R::GAME_SERVICES},
};

void sendAs(Adapter& a, int code, S shape)
{
    switch (shape) {
    case S::PLAIN: a.send(code); break;
    case S::INT: a.send(code, 1); break;
    case S::STRING: a.send(code, std::string("t")); break;
    case S::STRING_INT: a.send(code, std::string("t"), 1); break;
    case S::BYTES: a.send(code, std::vector<std::uint8_t>{1}); break;
    case S::INT_BYTES: a.send(code, 1, std::vector<std::uint8_t>{1}); break;
    }
}

} // namespace

TEST_F(BridgeTest, EveryCodeAndShapeReachesTheServiceItsRowNames)
{
    Adapter& a = Adapter::Instance();
    for (int code = -1; code <= static_cast<int>(M::END_OF_ENUM) + 1; ++code) {
        for (int s = S::PLAIN; s <= S::INT_BYTES; ++s) {
            const S shape = static_cast<S>(s);
            R expected = R::HOST;
            for (const Row& row : IN_GAME)
                if (static_cast<int>(row.code) == code && row.shape == shape)
                    expected = row.route;
            SCOPED_TRACE(std::to_string(code) + " shape " + std::to_string(s));
            EXPECT_EQ(Adapter::route(code, shape), expected);

            int served = 0;
            a.setHandler(code, shape, [&](const SentMessage& m) {
                EXPECT_EQ(m.type, code);
                ++served;
            });
            host.got.clear();
            sendAs(a, code, shape);
            EXPECT_EQ(served, expected != R::HOST && expected != R::DROPPED ? 1 : 0);
            EXPECT_EQ(host.got.size(), expected == R::HOST ? 1u : 0u);
        }
    }
}

TEST_F(BridgeTest, ARequestNobodyServesIsLoggedOnceAndCounted)
{
    Adapter& a = Adapter::Instance();
    a.clearHandlers();
    engine::LogCapture log;
    a.send(M::SHOW_LEADERBOARDS);
    a.send(M::SHOW_LEADERBOARDS);
    Adapter::setHost(nullptr);
    a.send(M::SHARE);
    EXPECT_EQ(a.unservedCount(static_cast<int>(M::SHOW_LEADERBOARDS)), 2);
    EXPECT_EQ(a.unservedCount(static_cast<int>(M::SHARE)), 1);
    EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 2);
    // Dropped requests are no one's to serve: not counted.
    a.send(M::CONNECT_CHECK);
    EXPECT_EQ(a.unservedCount(static_cast<int>(M::CONNECT_CHECK)), 0);
}

TEST_F(BridgeTest, TheEntryPointsReadTheHostsTextsAndSetTheGamesState)
{
    GameManager& gm = GameManager::Instance();
    PlayerInfo& p = PlayerInfo::Instance();
    Adapter& a = Adapter::Instance();
    ASSERT_TRUE(a.hostCall("receive", "2"));
    EXPECT_TRUE(gm.isReadyForStart);
    ASSERT_TRUE(a.hostCall("receive", "9"));
    EXPECT_TRUE(gm.isWaiting);
    ASSERT_TRUE(a.hostCall("receive", "19"));
    EXPECT_TRUE(gm.isEnemyLeft);
    ASSERT_TRUE(a.hostCall("receive", "18"));
    EXPECT_FALSE(gm.isEnemyLeft);
    ASSERT_TRUE(a.hostCall("receive", "43")); // not in a MULTI game: nothing
    EXPECT_FALSE(gm.isComputer);
    gm.gameMode = GameManager::MULTI;
    ASSERT_TRUE(a.hostCall("receive", "43"));
    EXPECT_TRUE(gm.isComputer && gm.isEnemyLeft);
    ASSERT_TRUE(a.hostCall("receive", "62"));
    EXPECT_TRUE(gm.isRewardAdReady);
    ASSERT_TRUE(a.hostCall("receiveInt", "1|7"));
    EXPECT_EQ(gm.pingDelayTime, 7);

    p.setReward(5);
    ASSERT_TRUE(a.hostCall("receiveInt", "39|-1"));
    EXPECT_EQ(p.reward(), 5);
    ASSERT_TRUE(a.hostCall("receiveInt", "39|0"));
    EXPECT_EQ(p.reward(), 0);

    ASSERT_TRUE(a.hostCall("receiveString", "53|x|y"));
    EXPECT_EQ(gm.enemyName(), "x|y");
    ASSERT_TRUE(a.hostCall("receiveString", "54|Kim"));
    EXPECT_EQ(gm.myName(), "Kim");
    ASSERT_TRUE(a.hostCall("receiveString", "48|$1|$2|$3|$4|$5|$6"));
    EXPECT_EQ(gm.getInappPrice(5), "$6");
    ASSERT_TRUE(a.hostCall("receiveString", "48|$1|$2|$3"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(gm.getInappPrice(i), "BUY");

    // Bytes may come written signed.
    ASSERT_TRUE(a.hostCall("receiveByteArray", "3|0|-1|255|7"));
    ASSERT_FALSE(gm.multiData.empty());
    EXPECT_EQ(gm.multiData.back(), (std::vector<std::uint8_t>{0, 255, 255, 7}));

    a.clearHistory();
    ASSERT_TRUE(a.hostCall("receive", "15"));
    ASSERT_EQ(sentCount(M::SEND_MYINFO, S::BYTES), 1);
    EXPECT_EQ(a.history().back().bytes.size(), static_cast<std::size_t>(GameManager::MULTI_INFO_SIZE));

    bool first = false;
    std::vector<std::uint8_t> enemy;
    a.setGameStart([&](bool f, const auto&, const auto& e) {
        first = f;
        enemy = e;
    });
    ASSERT_TRUE(a.hostCall("gamestart", "1|1,2|3,4"));
    EXPECT_TRUE(first);
    EXPECT_EQ(enemy, (std::vector<std::uint8_t>{3, 4}));
}

TEST_F(BridgeTest, TheAdvertRewardPaysAContinueOrThirtyDiamondsThatTheCountersAreNotToldOf)
{
    GameManager& gm = GameManager::Instance();
    PlayerInfo& p = PlayerInfo::Instance();
    int told = 0;
    p.diamondDelegate.subscribe([&](int) { ++told; });
    const int before = p.diamond();
    gm.isRewardContinue = true;
    Adapter::Instance().receive(static_cast<int>(M::ADMOB_REWARD_RECEIVE));
    EXPECT_TRUE(gm.isRewardContinueReady);
    EXPECT_EQ(p.diamond(), before);
    gm.isRewardContinue = false;
    Adapter::Instance().receive(static_cast<int>(M::ADMOB_REWARD_RECEIVE));
    EXPECT_EQ(p.diamond(), before + 30);
    EXPECT_EQ(told, 0);
}

TEST_F(BridgeTest, AStatusWordComesBackTranslatedAnyOtherWordShowsNothing)
{
    Adapter& a = Adapter::Instance();
    ASSERT_TRUE(a.hostCall("receiveString", "63|WAIT_RESPONSE"));
    ASSERT_EQ(host.got.size(), 1u);
    EXPECT_EQ(host.got[0].type, static_cast<int>(M::TOAST));
    EXPECT_EQ(host.got[0].strData, XmlLocalization::GetValue(WAIT_RESPONSE));
    EXPECT_FALSE(host.got[0].strData.empty());
    ASSERT_TRUE(a.hostCall("receiveString", "63|HELLO"));
    EXPECT_EQ(host.got.size(), 1u);
}

TEST_F(BridgeTest, MalformedTextsChangeNothing)
{
    Adapter& a = Adapter::Instance();
    GameManager& gm = GameManager::Instance();
    engine::LogCapture quiet;
    for (const auto& [method, text] : std::vector<std::pair<const char*, const char*>>{
             {"receive", "x"}, {"receive", ""}, {"receive", "2 "}, {"receiveInt", "1"}, {"receiveInt", "1|2|3"},
             {"receiveInt", "1|x"}, {"receiveString", "53"}, {"receiveByteArray", "3|300"}, {"receiveByteArray", "3|"},
             {"gamestart", "1|a|b"}, {"gamestart", "1|2"}, {"nosuch", "2"}}) {
        SCOPED_TRACE(std::string(method) + " " + text);
        EXPECT_FALSE(a.hostCall(method, text));
    }
    EXPECT_FALSE(gm.isReadyForStart);
    EXPECT_TRUE(gm.multiData.empty());
    EXPECT_EQ(gm.pingDelayTime, 0);
}

TEST_F(BridgeTest, AnEventWithNoEffectIsCountedAndLoggedOnce)
{
    Adapter& a = Adapter::Instance();
    engine::LogCapture log;
    a.receive(static_cast<int>(M::TOUCH_RESTORE));
    a.receive(static_cast<int>(M::TOUCH_RESTORE));
    a.receiveInt(77, 1);
    EXPECT_EQ(a.unhandledCount(static_cast<int>(M::TOUCH_RESTORE)), 2);
    EXPECT_EQ(a.unhandledCount(77), 1);
    EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 2);
}

TEST_F(BridgeTest, APaidOrderIsCreditedOnceAndAcknowledgedEachTime)
{
    PlayerInfo& p = PlayerInfo::Instance();
    Adapter& a = Adapter::Instance();
    const int before = p.diamond();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(a.hostCall("receiveString", "49|2|GPA.1234-5678"));
    EXPECT_EQ(p.diamond(), before + 1100);
    EXPECT_TRUE(p.isInappOrderCredited("GPA.1234-5678"));
    EXPECT_EQ(sentCount(M::INAPP_PURCHASE, S::STRING), 3);
    // An id that could break the list (a bar, a space) is no order id.
    ASSERT_TRUE(a.hostCall("receiveString", "49|2|a|b"));
    ASSERT_TRUE(a.hostCall("receiveString", "49|2|"));
    EXPECT_EQ(p.diamond(), before + 1100);
    // The newest orders are kept; the oldest fall off.
    for (int i = 0; i < PlayerInfo::INAPP_ORDERS_KEPT + 1; ++i)
        EXPECT_TRUE(p.creditInappOrder("o" + std::to_string(i), 1));
    EXPECT_FALSE(p.isInappOrderCredited("GPA.1234-5678"));
    EXPECT_FALSE(p.isInappOrderCredited("o0"));
    EXPECT_TRUE(p.isInappOrderCredited("o32"));
}
