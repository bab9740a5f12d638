// The bridge as the host and the game's services use it: the routing of every request, the entry
// points' text formats and the effects of the events.
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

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
        // Adapter was given a plain pointer to host, which dies with the fixture, so the previous
        // one has to go back before that.
        Adapter::setHost(_previous);
        WorldFixture::TearDown();
    }
    // Counts in the Adapter's own history, which also holds requests served inside the game, and
    // matches the form as well as the code.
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
using Bytes = std::vector<std::uint8_t>;

// Written out here rather than read from the table, so a wrong row shows. Every message not
// listed goes to the host and takes no arguments.
enum Forms : unsigned { NONE = 1 << S::PLAIN, INT = 1 << S::INT, TEXT = 1 << S::STRING, TEXT_INT = 1 << S::STRING_INT,
                        BYTES = 1 << S::BYTES, INT_BYTES = 1 << S::INT_BYTES };
struct Row {
    M code;
    R route;
    // Bits of Forms, one for each form the message takes: SIGNIN sets three. The sweep asks for
    // shape s with 1u << s, so the bits must follow the values of Shape.
    unsigned forms;
};
// Order does not matter, but a code should stand here once: rowOf takes the first match and would
// hide a second row.
const Row ROWS[] = {
    {M::PING, R::MATCH, NONE},
    {M::READY_FOR_START, R::MATCH, NONE},
    {M::DATA, R::MATCH, BYTES},
    {M::GIVEUP, R::MATCH, NONE},
    {M::REMATCH, R::MATCH, BYTES},
    {M::GAMECLEAR, R::MATCH, NONE},
    {M::GAMEOVER, R::MATCH, NONE},
    {M::CONNECT_CHECK, R::DROPPED, NONE},
    {M::CONNECT_SUCCESS, R::DROPPED, NONE},
    {M::MULTIPLAY, R::MATCH, BYTES},
    {M::LEFT_ROOM, R::MATCH, NONE},
    {M::MATCH_CANCEL, R::MATCH, NONE},
    {M::SIGNIN, R::GAME_SERVICES, NONE | INT | INT_BYTES},
    {M::SIGNOUT, R::GAME_SERVICES, NONE},
    {M::SAVE_SAVEDGAME, R::CLOUD, TEXT},
    {M::SHOW_ACHIEVEMENTS, R::GAME_SERVICES, NONE},
    {M::SHOW_LEADERBOARDS, R::GAME_SERVICES, NONE},
    {M::MOREGAMES_GAME, R::HOST, TEXT},
    {M::REWARD, R::HOST, TEXT},
    {M::SEND_MYINFO, R::MATCH, BYTES},
    {M::ACHI_UNLOCK, R::GAME_SERVICES, TEXT},
    {M::ACHI_STEP, R::GAME_SERVICES, TEXT_INT},
    {M::LEADER_UPLOAD, R::GAME_SERVICES, TEXT_INT},
    {M::INAPP_PURCHASE, R::HOST, INT | TEXT},
    {M::ANALYTICS_SCREEN, R::ANALYTICS, TEXT},
    {M::SHOW_ADMOB_BANNER, R::ADS, NONE},
    {M::HIDE_ADMOB_BANNER, R::ADS, NONE},
    {M::SHOW_ADMOB_MIDDLE, R::ADS, NONE},
    {M::HIDE_ADMOB_MIDDLE, R::ADS, NONE},
    {M::SHOW_ADMOB_INTER, R::ADS, NONE},
    {M::SHOW_ADMOB_REWARD, R::ADS, NONE},
    {M::TOAST, R::HOST, TEXT},
    {M::SHOW_WAIT_DIALOG, R::WAIT_POPUP, NONE},
    {M::HIDE_WAIT_DIALOG, R::WAIT_POPUP, NONE},
};

Row rowOf(int code)
{
    for (const Row& row : ROWS)
        if (static_cast<int>(row.code) == code)
            return row;
    return {static_cast<M>(code), R::HOST, NONE};
}

// The form is not passed to send: it follows from the overload the argument types pick, so each
// case must spell its types out. The values themselves do not matter.
void sendAs(Adapter& a, M code, S shape)
{
    switch (shape) {
    case S::PLAIN: a.send(code); break;
    case S::INT: a.send(code, 1); break;
    case S::STRING: a.send(code, std::string("t")); break;
    case S::STRING_INT: a.send(code, std::string("t"), 1); break;
    case S::BYTES: a.send(code, Bytes{1}); break;
    case S::INT_BYTES: a.send(code, 1, Bytes{1}); break;
    }
}

// One counting handler on every message the table keeps in the game.
template <int... Codes>
void serveAll(Adapter& a, std::map<int, int>& served, std::integer_sequence<int, Codes...>)
{
    (
        [&] {
            // serve takes its message as a template argument, so the code has to be a constant;
            // the comma fold runs this lambda once per code. if constexpr skips codes not served
            // in the game. The handler accepts any arguments and holds served by reference, so the
            // map must outlive the sends.
            constexpr M m = static_cast<M>(Codes);
            if constexpr (bridge::servedInGame(bridge::requestOf(m).route))
                a.serve<m>([&served](auto&&...) { ++served[Codes]; });
        }(),
        ...);
}

} // namespace

// Sends each code in each form and checks where it ends. SIGNIN with an int is taken: one handler
// call, nothing at the host, one history entry, no refusal. SIGNIN with a text has no bit in its
// row: no call, no entry, one refusal more. A DROPPED row in its right form enters the history but
// reaches neither handler nor host.
TEST_F(BridgeTest, EveryMessageInEveryFormIsServedByItsRowOrRefused)
{
    Adapter& a = Adapter::Instance();
    // No hold during the sweep, since a rule that held SHOW_ADMOB_INTER back would keep it from
    // its handler. The old rule is handed back here and must be restored at the end.
    auto rule = Adapter::setInterstitialHold(nullptr); // the profile's rule has a test of its own
    std::map<int, int> served;
    // One more than END_OF_ENUM, because the sequence stops short of its bound while the loop
    // below includes that code.
    serveAll(a, served, std::make_integer_sequence<int, static_cast<int>(M::END_OF_ENUM) + 1>());
    engine::LogCapture quiet;
    for (int code = 0; code <= static_cast<int>(M::END_OF_ENUM); ++code) {
        const Row row = rowOf(code);
        EXPECT_EQ(Adapter::route(static_cast<M>(code)), row.route) << messageName(code);
        for (int s = S::PLAIN; s <= S::INT_BYTES; ++s) {
            const S shape = static_cast<S>(s);
            const bool takes = (row.forms & (1u << s)) != 0;
            SCOPED_TRACE(std::string(messageName(code)) + " sent with " + bridge::shapeName(shape));
            served.clear();
            host.got.clear();
            a.clearHistory();
            // Refusal counts are not cleared between sends, so the check takes the difference.
            const int refusedBefore = a.refusedCount(code);
            sendAs(a, static_cast<M>(code), shape);
            const bool inGame = row.route != R::HOST && row.route != R::DROPPED;
            EXPECT_EQ(served[code], takes && inGame ? 1 : 0);
            EXPECT_EQ(host.got.size(), takes && row.route == R::HOST ? 1u : 0u);
            EXPECT_EQ(a.refusedCount(code) - refusedBefore, takes ? 0 : 1);
            // A refused request never left: not in the traffic either.
            EXPECT_EQ(a.history().size(), takes ? 1u : 0u);
        }
    }
    Adapter::setInterstitialHold(std::move(rule));
}

TEST_F(BridgeTest, ASendInAFormItsMessageDoesNotTakeIsRefusedLoggedOnceAndCounted)
{
    Adapter& a = Adapter::Instance();
    int screens = 0, saves = 0;
    a.serve<M::ANALYTICS_SCREEN>([&](const std::string&) { ++screens; });
    a.serve<M::SAVE_SAVEDGAME>([&](const std::string&) { ++saves; });
    engine::LogCapture log;
    // Each of these once went past its service to the host, as a request of another kind.
    a.send(M::ANALYTICS_SCREEN);
    a.send(M::ANALYTICS_SCREEN);
    a.send(M::SAVE_SAVEDGAME, 3);
    a.send(M::SIGNIN, std::string("Main"));
    a.send(static_cast<M>(99));
    EXPECT_TRUE(host.got.empty());
    EXPECT_EQ(screens + saves, 0);
    EXPECT_EQ(a.refusedCount(static_cast<int>(M::ANALYTICS_SCREEN)), 2);
    EXPECT_EQ(a.refusedCount(static_cast<int>(M::SAVE_SAVEDGAME)), 1);
    EXPECT_EQ(a.refusedCount(static_cast<int>(M::SIGNIN)), 1);
    EXPECT_EQ(a.refusedCount(99), 1);
    EXPECT_EQ(a.refusedTotal(), 5);
    // Five refusals, four lines: the second ANALYTICS_SCREEN adds to the count and not to the log.
    EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 4);
    EXPECT_NE(log.text().find("refused ANALYTICS_SCREEN sent with nothing; it takes a text"), std::string::npos);
    // The form it takes still goes through.
    a.send(M::ANALYTICS_SCREEN, std::string("Main"));
    EXPECT_EQ(screens, 1);
}

TEST_F(BridgeTest, TheSignInsThreeFormsReachItsOneHandlerWithTheirArguments)
{
    Adapter& a = Adapter::Instance();
    std::vector<std::pair<int, std::optional<Bytes>>> got;
    // One signature serves the three forms: an int that was not sent arrives as 0, bytes that were
    // not sent as null. The bytes are copied, so the comparison after the sends does not lean on
    // the pointer.
    a.serve<M::SIGNIN>([&](int next, const Bytes* info) {
        got.emplace_back(next, info ? std::optional(*info) : std::nullopt);
    });
    std::vector<std::pair<std::string, int>> steps;
    a.serve<M::ACHI_STEP>([&](const std::string& id, int n) { steps.emplace_back(id, n); });
    a.send(M::SIGNIN);
    a.send(M::SIGNIN, static_cast<int>(M::SHOW_ACHIEVEMENTS));
    a.send(M::SIGNIN, static_cast<int>(M::MULTIPLAY), Bytes{4, 5});
    a.send(M::ACHI_STEP, std::string("ACHI_WIN"), 12);
    using Got = std::vector<std::pair<int, std::optional<Bytes>>>;
    EXPECT_EQ(got, (Got{{0, std::nullopt}, {31, std::nullopt}, {13, Bytes{4, 5}}}));
    EXPECT_EQ(steps, (std::vector<std::pair<std::string, int>>{{"ACHI_WIN", 12}}));
    EXPECT_TRUE(a.hasHandler(M::SIGNIN));
    EXPECT_FALSE(a.hasHandler(M::TOAST));
}

TEST_F(BridgeTest, ARequestNobodyServesIsLoggedOnceAndCounted)
{
    Adapter& a = Adapter::Instance();
    a.clearHandlers();
    engine::LogCapture log;
    a.send(M::SHOW_LEADERBOARDS);
    a.send(M::SHOW_LEADERBOARDS);
    // Without a host, a message routed to it has nobody to take it either, and is counted like a
    // game request without a handler. TearDown puts the previous host back.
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
    // The first field of these texts is the message code as a decimal number; receive carries
    // nothing more.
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
    // The same event now counts, because the mode is MULTI; outside it the flags were left alone.
    ASSERT_TRUE(a.hostCall("receive", "43"));
    EXPECT_TRUE(gm.isComputer && gm.isEnemyLeft);
    ASSERT_TRUE(a.hostCall("receive", "62"));
    EXPECT_TRUE(gm.isRewardAdReady);
    ASSERT_TRUE(a.hostCall("receiveInt", "1|7"));
    EXPECT_EQ(gm.pingDelayTime, 7);

    p.setReward(5);
    ASSERT_TRUE(a.hostCall("receiveInt", "39|-1"));
    EXPECT_EQ(p.reward(), 5);
    // A negative reward is ignored but 0 is taken; the starting 5 tells the two apart.
    ASSERT_TRUE(a.hostCall("receiveInt", "39|0"));
    EXPECT_EQ(p.reward(), 0);

    // Only the bar after the code separates here; a later one belongs to the name.
    ASSERT_TRUE(a.hostCall("receiveString", "53|x|y"));
    EXPECT_EQ(gm.enemyName(), "x|y");
    ASSERT_TRUE(a.hostCall("receiveString", "54|Kim"));
    EXPECT_EQ(gm.myName(), "Kim");
    ASSERT_TRUE(a.hostCall("receiveString", "48|$1|$2|$3|$4|$5|$6"));
    EXPECT_EQ(gm.getInappPrice(5), "$6");
    // Three prices where six are wanted: the whole list falls back to BUY, and the $1 to $6 taken
    // before do not linger.
    ASSERT_TRUE(a.hostCall("receiveString", "48|$1|$2|$3"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(gm.getInappPrice(i), "BUY");

    // Bytes may come written signed.
    ASSERT_TRUE(a.hostCall("receiveByteArray", "3|0|-1|255|7"));
    ASSERT_FALSE(gm.multiData.empty());
    // The leading 3 is the code and not data; -1 and 255 come out as the same byte.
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
    // Bars part the three fields and commas the bytes inside the last two: the flag 1, then 1,2
    // and the enemy's 3,4.
    ASSERT_TRUE(a.hostCall("gamestart", "1|1,2|3,4"));
    EXPECT_TRUE(first);
    EXPECT_EQ(enemy, (std::vector<std::uint8_t>{3, 4}));
}

TEST_F(BridgeTest, TheAdvertRewardPaysAContinueOrThirtyDiamondsThatTheCountersAreNotToldOf)
{
    GameManager& gm = GameManager::Instance();
    PlayerInfo& p = PlayerInfo::Instance();
    int told = 0;
    // The subscriber shows whether the payment announces itself: told stays at 0 though the
    // diamonds rise by 30.
    p.diamondDelegate.subscribe([&](int) { ++told; });
    const int before = p.diamond();
    // Read when the reward arrives: set, it makes the continue ready and pays no diamonds; clear,
    // it pays 30.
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
    // Backs up the comparison above, which would also hold if the translation were missing and
    // both sides empty.
    EXPECT_FALSE(host.got[0].strData.empty());
    ASSERT_TRUE(a.hostCall("receiveString", "63|HELLO"));
    EXPECT_EQ(host.got.size(), 1u);
}

TEST_F(BridgeTest, MalformedTextsChangeNothing)
{
    Adapter& a = Adapter::Instance();
    GameManager& gm = GameManager::Instance();
    engine::LogCapture quiet;
    // The texts break the formats in different ways: no number, a trailing space, too few or too
    // many fields, a byte past 255, an empty byte, an unknown method. hostCall has to answer false
    // and not act on the part it could read.
    for (const auto& [method, text] : std::vector<std::pair<const char*, const char*>>{
             {"receive", "x"}, {"receive", ""}, {"receive", "2 "}, {"receiveInt", "1"}, {"receiveInt", "1|2|3"},
             {"receiveInt", "1|x"}, {"receiveString", "53"}, {"receiveByteArray", "3|300"}, {"receiveByteArray", "3|"},
             {"gamestart", "1|a|b"}, {"gamestart", "1|2"}, {"nosuch", "2"}}) {
        SCOPED_TRACE(std::string(method) + " " + text);
        EXPECT_FALSE(a.hostCall(method, text));
    }
    // Codes 2, 3 and 1 would have set these three fields had a broken text been half applied.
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
    // The same order delivered three times: product 2 pays its 1100 once, because the order id is
    // recognised on the repeats.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(a.hostCall("receiveString", "49|2|GPA.1234-5678"));
    EXPECT_EQ(p.diamond(), before + 1100);
    EXPECT_TRUE(p.isInappOrderCredited("GPA.1234-5678"));
    // Repeats are acknowledged too, so a host that missed the first answer still gets one.
    EXPECT_EQ(sentCount(M::INAPP_PURCHASE, S::STRING), 3);
    // An id that could break the list (a bar, a space) is no order id.
    ASSERT_TRUE(a.hostCall("receiveString", "49|2|a|b"));
    ASSERT_TRUE(a.hostCall("receiveString", "49|2|"));
    EXPECT_EQ(p.diamond(), before + 1100);
    // The newest orders are kept; the oldest fall off.
    for (int i = 0; i < PlayerInfo::INAPP_ORDERS_KEPT + 1; ++i)
        EXPECT_TRUE(p.creditInappOrder("o" + std::to_string(i), 1));
    // The loop adds INAPP_ORDERS_KEPT + 1 ids. With 32 kept these are o0 to o32, so o0 falls off
    // as well as the older order, and o32 is the newest.
    EXPECT_FALSE(p.isInappOrderCredited("GPA.1234-5678"));
    EXPECT_FALSE(p.isInappOrderCredited("o0"));
    EXPECT_TRUE(p.isInappOrderCredited("o32"));
}
