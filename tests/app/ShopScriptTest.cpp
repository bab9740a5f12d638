// The shop and the test store played as a player would, through `lobtoss script` in its own
// process on the shipped levels, with the profile and the store's order book read from disk.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "profile/PlayerInfo.h"
#include "support/WorldFixture.h"
#include "support/app/ScriptProcess.h"

namespace {

class ShopScriptTest : public WorldFixture {
protected:
    using Run = ScriptRun;

    Run play(const std::string& script) { return runScriptProcess(LOBTOSS_EXE, dataDir(), game(), script); }

    // The game's own data folder (profile, order book).
    std::filesystem::path game() const { return dataDir() / "game"; }

    void writeOrderBook(const std::string& json)
    {
        std::filesystem::create_directories(game());
        std::ofstream(game() / "sandbox-store.json") << json;
    }

    // A value of the profile file the game left behind.
    nlohmann::json profileValue(const std::string& key)
    {
        auto bytes = engine::Files::read((game() / "player.dat").string(), engine::ReadLimit::PROFILE);
        if (!bytes)
            return nullptr;
        auto text = PlayerInfo::decodeSaveFile(*bytes, nullptr);
        if (!text)
            return nullptr;
        const auto j = nlohmann::json::parse(*text, nullptr, false);
        return j.is_object() && j.contains(key) ? j[key] : nlohmann::json();
    }

    nlohmann::json orderBook()
    {
        std::ifstream in(game() / "sandbox-store.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
};

} // namespace

TEST_F(ShopScriptTest, ABallBoughtWithGoldIsEquippedShownInTheRackAndKeptInTheProfileFile)
{
    // A new profile has 5000 gold and 180 diamonds: diamonds from the store, gold for diamonds,
    // then the ball.
    const Run r = play(R"(level 929
print state
open popup ShopPopup
press BtnBuyDiamond5
press BtnStorePay
wait 0.1
press BtnTabGold
press BtnBuyGold2
expect text TxtConfirm Trade 2000 diamonds for 22000 gold?
press BtnConfirmYes
expect text TxtToast +22000 gold
press BtnTabBall
press BtnBall3
print state
press BtnNeedGoldYes
press BtnBuyGold0
press BtnConfirmYes
press BtnTabBall
press BtnBall3
expect text TxtConfirm Buy this ball for 30000 gold?
press BtnConfirmYes
expect profile owned_ball 0|0|0|1|0|0|0|0|0|0|0|0|0|0
expect profile equip_ball 0
press BtnBall3
expect profile equip_ball 3
press BtnShopClose
level 929
print state
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 3u);
    const int gold = r.states[0]["gold"], diamonds = r.states[0]["diamond"];
    ASSERT_LT(gold + 22000, 30000);
    // Short of 30000: nothing charged, the need-gold panel open over the shop.
    EXPECT_EQ(r.states[1]["gold"], gold + 22000);
    EXPECT_EQ(r.states[1]["diamond"], diamonds + 15000 - 2000);
    EXPECT_EQ(r.states[2]["gold"], gold + 22000 + 5000 - 30000);
    EXPECT_EQ(r.states[2]["diamond"], diamonds + 15000 - 2000 - 500);
    EXPECT_EQ(r.states[2]["equipBall"], 3);
    ASSERT_FALSE(r.states[2]["rack"].empty());
    for (const auto& ball : r.states[2]["rack"])
        EXPECT_EQ(ball, "Ball3");
    EXPECT_EQ(profileValue("gold"), gold + 22000 + 5000 - 30000);
}

TEST_F(ShopScriptTest, ADiamondPackIsCreditedOnceWhateverTheStoreRepeats)
{
    const Run r = play(R"(level 929
print state
open popup ShopPopup
store repeat 3
press BtnBuyDiamond1
expect popup StorePopup
press BtnStorePay
wait 0.1
expect popup ShopPopup
print state
expect profile inapp_orders sbx-1
host receiveString 49|1|sbx-1
send INAPP_RESTORE
wait 0.1
print state
press BtnBuyDiamond0
press BtnStoreCancel
wait 0.1
expect text TxtToast Cancelled.
press BtnBuyDiamond0
press BtnStoreDecline
wait 0.1
expect text TxtToast The payment was declined.
print state
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 4u);
    const int diamonds = r.states[0]["diamond"];
    for (std::size_t i = 1; i < r.states.size(); ++i)
        EXPECT_EQ(r.states[i]["diamond"], diamonds + 500);
    EXPECT_EQ(profileValue("diamond"), diamonds + 500);
    const auto book = orderBook();
    ASSERT_EQ(book["orders"].size(), 1u);
    EXPECT_TRUE(book["orders"][0]["acknowledged"].get<bool>());
}

TEST_F(ShopScriptTest, AnOrderPaidBeforeTheGameClosedIsCreditedOnceAtTheNextStart)
{
    const struct {
        const char* what;
        bool creditedBefore; // the game had saved the credit but not acknowledged it
        int credit; // by the restores
    } cases[] = {
        {"paid, not credited", false, 3600},
        {"credited, not acknowledged", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(game());
        const char* unacknowledged = R"({"next": 5, "orders": [{"id": "sbx-4", "product": 3, "acknowledged": false}]})";
        writeOrderBook(unacknowledged);
        if (c.creditedBefore) {
            // A first run credits the order; its acknowledgement never reached the store.
            ASSERT_EQ(play("level 929\nhost receiveString 49|3|sbx-4\n").status, 0);
            writeOrderBook(unacknowledged);
        }
        std::string script = "level 929\nprint state\n";
        script += "send INAPP_RESTORE\nwait 0.1\nsend INAPP_RESTORE\nwait 0.1\nprint state\nexpect profile inapp_orders sbx-4\n";
        const Run r = play(script);
        ASSERT_EQ(r.status, 0) << r.lastError;
        ASSERT_EQ(r.states.size(), 2u);
        EXPECT_EQ(r.states[1]["diamond"], r.states[0]["diamond"].get<int>() + c.credit);
        EXPECT_TRUE(orderBook()["orders"][0]["acknowledged"].get<bool>());
    }
}

TEST_F(ShopScriptTest, TheItemButtonsSpendFreeUsesThenDiamonds)
{
    const Run r = play(R"(level 929
print state
press ItemFireball
print state
throw
press ItemFireball
print state
throw
press ItemFireball
print state
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 4u);
    const int diamonds = r.states[0]["diamond"];
    EXPECT_EQ(r.states[0]["items"]["fireballFree"], 2);
    EXPECT_EQ(r.states[1]["items"]["fireballFree"], 1);
    EXPECT_EQ(r.states[2]["items"]["fireballFree"], 0);
    EXPECT_EQ(r.states[2]["diamond"], diamonds);
    EXPECT_EQ(r.states[3]["items"]["fireballFree"], 0);
    EXPECT_EQ(r.states[3]["items"]["fireball"], 0);
    EXPECT_EQ(r.states[3]["diamond"], diamonds - 30);

    // The freeze item of a timed level counts down its free uses the same way.
    const Run timed = play("level 36\npress ItemFreeze\nprint state\n");
    ASSERT_EQ(timed.status, 0) << timed.lastError;
    ASSERT_EQ(timed.states.size(), 1u);
    EXPECT_EQ(timed.states[0]["items"]["freezeFree"], 1);
    EXPECT_EQ(timed.states[0]["items"]["fireballFree"], 0); // the profile of the run before
}
