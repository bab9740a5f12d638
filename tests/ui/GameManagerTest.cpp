/*
 * Exercises the game manager singleton by setting a value and reading back what it derives from
 * it, such as a table column, a player block or a price label. Some results land in
 * XmlLocalization and PlayerInfo, which are shared as well. Tests therefore set the values they
 * depend on or measure a difference.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/platform/Random.h"
#include "profile/PlayerInfo.h"
#include "support/WorldFixture.h"
#include "ui/text/XmlLocalization.h"

class GameManagerTest : public WorldFixture {
protected:
    GameManager& gm() { return GameManager::Instance(); }
};

TEST_F(GameManagerTest, LanguageCodeSelectsTableColumn)
{
    // Stored code and column are checked apart because they can disagree: "nl" and "zh" are kept
    // as given, yet read column 1 like "en".
    const struct {
        const char* code;
        const char* stored;
        int column;
    } cases[] = {{"ko", "ko", 0}, {"en", "en", 1}, {"ja", "ja", 2}, {"zhs", "zhs", 3}, {"zht", "zht", 4},
                 {"hi", "hi", 15}, {"nl", "nl", 1}, {"zh", "zh", 1}, {"", "en", 1}};
    for (const auto& c : cases) {
        gm().setMyLanguage(c.code);
        EXPECT_EQ(gm().myLanguage(), c.stored) << c.code;
        EXPECT_EQ(XmlLocalization::ensure().gameLanguage(), c.column) << c.code;
    }
    gm().setMyLanguage("ko");
    EXPECT_TRUE(gm().isKorLan());
}

TEST_F(GameManagerTest, CountryCodeReadsAsTwoLettersExceptNone)
{
    // Reading cuts to two letters but spares "none", whose two bytes in the block are 0. A
    // one-letter code leaves the second byte 0.
    const struct {
        const char* stored;
        const char* read;
        std::uint8_t b0, b1;
    } cases[] = {{"kr", "kr", 'k', 'r'}, {"usa", "us", 'u', 's'}, {"none", "none", 0, 0}, {"j", "j", 'j', 0}};
    for (const auto& c : cases) {
        gm().setMyNational(c.stored);
        EXPECT_EQ(gm().myNational(), c.read) << c.stored;
        auto info = gm().myMultiInfo();
        // 2 country bytes, 1 ball byte and 25 board bytes; a shorter block must stop the test
        // before the indexing below.
        ASSERT_EQ(info.size(), 28u);
        EXPECT_EQ(info[0], c.b0) << c.stored;
        EXPECT_EQ(info[1], c.b1) << c.stored;
    }
}

TEST_F(GameManagerTest, EveryBoardHoldsTheSameMultisetInFreshOrder)
{
    gm().setMyNational("kr");
    PlayerInfo::Instance().setEquipBall(7);
    // Eight higher values, then 17 ones to fill 25 cells. Both sides are sorted, so only the
    // counts matter.
    std::vector<std::uint8_t> expected = {5, 5, 4, 4, 3, 3, 2, 2};
    expected.resize(25, 1);
    std::sort(expected.begin(), expected.end());

    auto first = gm().myMultiInfo();
    auto second = gm().myMultiInfo();
    for (const auto* info : {&first, &second}) {
        EXPECT_EQ((*info)[2], 7);
        std::vector<std::uint8_t> board(info->begin() + 3, info->end());
        std::sort(board.begin(), board.end());
        EXPECT_EQ(board, expected);
    }
    // panelNumList holds the latest board, so it has to match the second call, not the first.
    EXPECT_TRUE(std::equal(gm().panelNumList.begin(), gm().panelNumList.end(), second.begin() + 3));
    // Two draws in the same order have odds of about one in 10^9.
    EXPECT_NE(std::vector<std::uint8_t>(first.begin() + 3, first.end()),
              std::vector<std::uint8_t>(second.begin() + 3, second.end()));
}

TEST_F(GameManagerTest, ChallengeStepsMapToLevelFiles)
{
    // The pairs sit on the edges of three ranges: step + 2000 up to 10, step + 69 from 11 to 431
    // (431 gives 500), and 2222 from 432 on.
    const std::pair<int, int> cases[] = {{1, 2001}, {10, 2010}, {11, 80}, {12, 81}, {431, 500}, {432, 2222}, {5000, 2222}};
    for (auto [step, file] : cases)
        EXPECT_EQ(GameManager::getChallengeIndex(step), file) << "step " << step;
}

TEST_F(GameManagerTest, PriceLabelsNeedExactlySixPieces)
{
    // A wrong piece count turns labels 0 and 5 both to "BUY"; an empty sixth piece still counts,
    // so only label 5 falls back.
    const struct {
        const char* prices;
        const char* label0;
        const char* label5;
    } cases[] = {{"a|b|c|d|e|f", "a", "f"}, {"a|b|c|d|e", "BUY", "BUY"}, {"a|b|c|d|e|f|g", "BUY", "BUY"},
                 {"a|b|c|d|e|", "a", "BUY"}};
    for (const auto& c : cases) {
        gm().setInappPrice(c.prices);
        EXPECT_EQ(gm().getInappPrice(0), c.label0) << c.prices;
        EXPECT_EQ(gm().getInappPrice(5), c.label5) << c.prices;
        EXPECT_EQ(gm().getInappPrice(6), "BUY");
    }
}

TEST_F(GameManagerTest, PurchaseCreditsDiamondsByProduct)
{
    // Numbers outside 0 to 5 pay the same 300 as product 0. The balance carries over between
    // cases, hence the difference.
    const std::pair<int, int> cases[] = {{0, 300}, {1, 500}, {2, 1100}, {3, 3600}, {4, 6500}, {5, 15000}, {6, 300}, {-1, 300}};
    for (auto [index, diamonds] : cases) {
        const int before = PlayerInfo::Instance().diamond();
        gm().rewardInappPurchase(index);
        EXPECT_EQ(PlayerInfo::Instance().diamond() - before, diamonds) << "product " << index;
    }
}

TEST_F(GameManagerTest, ComputerOpponentGetsOneOfFourCountries)
{
    // Seeded, so forty draws always meet every country; anything else drawn shows in the set.
    engine::Random::setSeed(11);
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        gm().setRandomAI();
        seen.insert(gm().enemyNational());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"au", "ca", "gb", "us"}));
}
