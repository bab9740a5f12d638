#pragma once

// Rows of content/Text/Match.xml: the stake picker, the match popup and the turn notices
// (IDs 1300..1399). The match's other texts are MATCH_* and HUD_* rows of TextId.h.
namespace TextId {
constexpr int MATCH_VS = 1300;
constexpr int MATCH_PICK_STAKE = 1301;
constexpr int MATCH_PLAYER_1_TURN = 1302;
constexpr int MATCH_PLAYER_2_TURN = 1303;
constexpr int MATCH_WIN_PAYS = 1304;
constexpr int MATCH_UNREACHABLE = 1305;
constexpr int MATCH_WAITING_OPPONENT = 1306; // the opponent's link is lost; its seat is held for it
} // namespace TextId
