// The shop and the test store played as a player would, through `lobtoss script` in its own
// process on the shipped levels, with the profile and the store's order book read from disk.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/WorldFixture.h"

namespace {

class ShopScriptTest : public WorldFixture {
protected:
    struct Run {
        int status = -1;
        std::vector<nlohmann::json> states; // one per `print state`
        std::string lastError;
    };

    Run play(const std::string& script)
    {
        const char* content = std::getenv("LOBTOSS_CONTENT_DIR");
        EXPECT_TRUE(content) << "the test needs the built content";
        const auto text = dataDir() / "script.txt", err = dataDir() / "stderr.txt";
        std::filesystem::create_directories(dataDir());
        std::ofstream(text) << script;
        const std::string cmd = "LANG=en_US.UTF-8 LOBTOSS_DATA_DIR=" + game().string() + " " + LOBTOSS_EXE +
                                " script --content " + (content ? content : "") + " " + text.string() + " 2>" + err.string();
        Run r;
        std::FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        std::string out;
        while (p && std::fgets(buf, sizeof buf, p))
            out += buf;
        const int rc = p ? pclose(p) : -1;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.front() == '{')
                r.states.push_back(nlohmann::json::parse(line));
        std::ifstream in(err);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("lobtoss script:", 0) == 0)
                r.lastError = line;
        return r;
    }

    // The game's own data folder (profile, order book).
    std::filesystem::path game() const { return dataDir() / "game"; }

    void writeOrderBook(const std::string& json)
    {
        std::filesystem::create_directories(game());
        std::ofstream(game() / "sandbox-store.json") << json;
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
open popup ShopPopup
press BtnBuyDiamond5
press BtnStorePay
wait 0.1
press BtnTabGold
press BtnBuyGold2
press BtnTabBall
press BtnBall3
print state
press BtnNeedGoldYes
press BtnBuyGold0
press BtnTabBall
press BtnBall3
expect profile owned_ball 0|0|0|1|0|0|0|0|0|0|0|0|0|0
expect profile equip_ball 0
press BtnBall3
expect profile equip_ball 3
press BtnShopClose
level 929
print state
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 2u);
    // Short of 30000 (27000): nothing charged, the need-gold panel open over the shop.
    EXPECT_EQ(r.states[0]["gold"], 27000);
    EXPECT_EQ(r.states[0]["diamond"], 180 + 15000 - 2000);
    EXPECT_EQ(r.states[1]["gold"], 27000 + 5000 - 30000);
    EXPECT_EQ(r.states[1]["diamond"], 180 + 15000 - 2000 - 500);
    EXPECT_EQ(r.states[1]["equipBall"], 3);
    ASSERT_FALSE(r.states[1]["rack"].empty());
    for (const auto& ball : r.states[1]["rack"])
        EXPECT_EQ(ball, "Ball3");
}

TEST_F(ShopScriptTest, ADiamondPackIsCreditedOnceWhateverTheStoreRepeats)
{
    const Run r = play(R"(level 929
open popup ShopPopup
store repeat 3
press BtnBuyDiamond1
expect popup StorePopup
press BtnStorePay
wait 0.1
expect popup ShopPopup
print state
expect profile diamond 680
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
print state
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 3u);
    for (const auto& s : r.states)
        EXPECT_EQ(s["diamond"], 180 + 500);
    const auto book = orderBook();
    ASSERT_EQ(book["orders"].size(), 1u);
    EXPECT_TRUE(book["orders"][0]["acknowledged"].get<bool>());
}

TEST_F(ShopScriptTest, AnOrderPaidBeforeTheGameClosedIsCreditedOnceAtTheNextStart)
{
    const struct {
        const char* what;
        bool creditedBefore; // the game had saved the credit but not acknowledged it
        int diamonds;
    } cases[] = {
        {"paid, not credited", false, 180 + 3600},
        {"credited, not acknowledged", true, 180 + 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(game());
        writeOrderBook(R"({"next": 5, "orders": [{"id": "sbx-4", "product": 3, "acknowledged": false}]})");
        std::string script = "level 929\n";
        if (c.creditedBefore)
            script += "host receiveString 49|3|sbx-4\n"; // the credit that was saved, then the game went away
        script += "send INAPP_RESTORE\nwait 0.1\nsend INAPP_RESTORE\nwait 0.1\nprint state\nexpect profile inapp_orders sbx-4\n";
        const Run r = play(script);
        ASSERT_EQ(r.status, 0) << r.lastError;
        ASSERT_EQ(r.states.size(), 1u);
        EXPECT_EQ(r.states[0]["diamond"], c.diamonds);
        EXPECT_TRUE(orderBook()["orders"][0]["acknowledged"].get<bool>());
    }
}

TEST_F(ShopScriptTest, TheFireballButtonSpendsFreeUsesThenDiamonds)
{
    const Run r = play(R"(level 929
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
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(r.states[0]["items"]["fireballFree"], 1);
    EXPECT_EQ(r.states[1]["items"]["fireballFree"], 0);
    EXPECT_EQ(r.states[1]["diamond"], 180);
    EXPECT_EQ(r.states[2]["items"]["fireballFree"], 0);
    EXPECT_EQ(r.states[2]["diamond"], 180 - 30);
}
