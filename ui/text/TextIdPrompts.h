#pragma once

// Rows of content/Text/Prompts.xml: the names of the two sides, the questions and notices that
// say what a button did (IDs 1700..1799).
namespace TextId {
constexpr int NAME_YOU = 1700;
constexpr int NAME_OPPONENT = 1701;
constexpr int RESULT_PLAYER_1_WINS = 1702;
constexpr int RESULT_PLAYER_2_WINS = 1703;
constexpr int PAGE_OPEN_FAILED = 1704;
constexpr int STAGE_LOCKED_HINT = 1705;
constexpr int STORE_DECLINED = 1706;
constexpr int SHOP_ASK_GOLD = 1707;
constexpr int SHOP_ASK_BALL = 1708;
constexpr int SHOP_DONE_GOLD = 1709;
constexpr int SHOP_DONE_BALL = 1710;
constexpr int SHOP_CONFIRM_BUY = 1711;
constexpr int REWARD_CODE_ENTER = 1712;
constexpr int REWARD_CODE_SEND = 1713;
} // namespace TextId
