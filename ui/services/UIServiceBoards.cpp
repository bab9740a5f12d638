/*
 * Shows the achievements and the leaderboards of the game-services provider in two popups with a
 * common frame. Each build() creates a fixed set of rows, and opening a popup puts up a loading
 * text and asks the provider for data. The answer arrives in a callback, which fills the existing
 * rows. Each request takes a new number from _request, and a callback whose number is out of date,
 * or whose popup is gone, does nothing. The leaderboards also start a request whenever a tab is
 * tapped.
 */
#include "ui/services/UIServiceBoards.h"

#include <map>
#include <string>

#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"
#include "services/Providers.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdServices.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {

// Matched to Vk::achievementCatalog() by position alone, so a change to the catalog's order needs
// the same change here and in DESCRIPTIONS.
constexpr int NAMES[] = {TextId::ACHI_NAME_STAR_10,     TextId::ACHI_NAME_STAR_50,  TextId::ACHI_NAME_STAR_100,
                         TextId::ACHI_NAME_STAR_1000,   TextId::ACHI_NAME_CHALLENGE_100, TextId::ACHI_NAME_WIN_1,
                         TextId::ACHI_NAME_WIN_10,      TextId::ACHI_NAME_WIN_100,  TextId::ACHI_NAME_WIN_1000,
                         TextId::ACHI_NAME_TWO_PLAY};
constexpr int DESCRIPTIONS[] = {TextId::ACHI_DESC_STAR_10,   TextId::ACHI_DESC_STAR_50, TextId::ACHI_DESC_STAR_100,
                                TextId::ACHI_DESC_STAR_1000, TextId::ACHI_DESC_CHALLENGE_100, TextId::ACHI_DESC_WIN_1,
                                TextId::ACHI_DESC_WIN_10,    TextId::ACHI_DESC_WIN_100, TextId::ACHI_DESC_WIN_1000,
                                TextId::ACHI_DESC_TWO_PLAY};
// The board index 0 to 3 selects the entry here, in BOARD_ICONS and in Vk::leaderboardIds(), so
// the three must keep one order.
constexpr int BOARDS[] = {TextId::LEADER_NAME_STAR, TextId::LEADER_NAME_CHALLENGE, TextId::LEADER_NAME_GOLD,
                          TextId::LEADER_NAME_MULTI};
// Rows: a warm dark on the cream sheet; the player's own in the accent colour.
const glm::vec4 ROW{0.42f, 0.33f, 0.25f, 1.0f};
// Column centres of a leaderboard row and its header, from the sheet's centre.
constexpr float RANK_X = -240.0f, NAME_X = -10.0f, SCORE_X = 220.0f;
constexpr const char* BOARD_ICONS[] = {"icon_star", "icon_can", "icon_gold", "icon_online"};

// The frame, title and close button both views share.
Transform* sheet(Popup* view, int title, const char* icon)
{
    // Callers place their content under the returned panel transform, mostly measured from its top
    // edge.
    Image* panel = view->panel({0.0f, -30.0f}, {680.0f, 1160.0f});
    Image* ribbon = UIKit::frame("Ribbon", &panel->transform(), "ribbon");
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 40.0f}, {520.0f, 110.0f});
    Image* badge = UIKit::picture("Icon", &ribbon->transform(), icon);
    UIKit::place(*badge, {0.0f, 0.5f}, {60.0f, 0.0f}, {72.0f, 72.0f});
    Text* t = UIKit::label("Title", &ribbon->transform(), title, 44, UIKit::WHITE);
    // Translated titles differ in length, and the box of 380 units leaves room for the badge on
    // its left.
    t->setShrinkToFit(true);
    UIKit::place(*t, {0.5f, 0.5f}, {30.0f, 0.0f}, {380.0f, 100.0f});
    Button* close = UIKit::button("BtnClose", &panel->transform(), TextId::CLOSE, UIKit::GREY);
    UIKit::place(*close, {0.5f, 0.0f}, {0.0f, 40.0f}, {260.0f, 84.0f});
    close->onClick().subscribe(*view, [view] { view->close(); });
    return &panel->transform();
}

} // namespace

// An index past the table gives 0, the id this code also passes for labels without a fixed text,
// so a longer catalog does not read beyond the array.
int UIAchievementsPopup::nameText(std::size_t i) { return i < std::size(NAMES) ? NAMES[i] : 0; }
int UIAchievementsPopup::descriptionText(std::size_t i) { return i < std::size(DESCRIPTIONS) ? DESCRIPTIONS[i] : 0; }

GameObject* UIAchievementsPopup::build()
{
    auto* view = open<UIAchievementsPopup>(UIScreens::POPUP_ACHIEVEMENTS);
    Transform* body = sheet(view, TextId::ACHIEVEMENTS, "icon_trophy");
    Text* summary = UIKit::label("TxtSummary", body, 0, 30, UIKit::INK);
    UIKit::place(*summary, {0.5f, 1.0f}, {0.0f, -74.0f}, {600.0f, 52.0f});
    // The signed-out sentence runs to two lines in most languages: it shrinks into the box.
    summary->setShrinkToFit(true);
    view->_txtSummary = summary;
    // One row per catalog entry. Rows are 80 high at a step of 86, so ten of them run from -130
    // down to -904.
    const std::size_t count = Vk::achievementCatalog().size();
    for (std::size_t i = 0; i < count; ++i) {
        Image* row = UIKit::frame("Row" + std::to_string(i), body, "button", ROW);
        UIKit::place(*row, {0.5f, 1.0f}, {0.0f, -130.0f - 86.0f * static_cast<float>(i)}, {620.0f, 80.0f});
        Row r;
        r.icon = UIKit::picture("Icon", &row->transform(), "icon_lock");
        UIKit::place(*r.icon, {0.0f, 0.5f}, {14.0f, 0.0f}, {60.0f, 60.0f});
        r.name = UIKit::label("TxtName", &row->transform(), nameText(i), 28, UIKit::WHITE);
        r.name->setAlignment(Text::Anchor::MIDDLE_LEFT);
        UIKit::place(*r.name, {0.0f, 1.0f}, {90.0f, -6.0f}, {380.0f, 36.0f});
        r.description = UIKit::label("TxtDescription", &row->transform(), descriptionText(i), 18,
                                     {0.95f, 0.9f, 0.8f, 1.0f});
        r.description->setAlignment(Text::Anchor::MIDDLE_LEFT);
        UIKit::place(*r.description, {0.0f, 1.0f}, {90.0f, -44.0f}, {400.0f, 30.0f});
        // Descriptions get a single line of 30 units, so long translations are made smaller.
        r.description->setShrinkToFit(true);
        // Has no text of its own: onEnable() writes the loading text, and the callback then writes
        // the state or the progress.
        r.state = UIKit::label("TxtState", &row->transform(), 0, 22, UIKit::WHITE);
        UIKit::place(*r.state, {1.0f, 0.5f}, {-10.0f, 0.0f}, {112.0f, 70.0f});
        view->_rows.push_back(r);
    }
    return &view->gameObject();
}

void UIAchievementsPopup::onEnable()
{
    // Copied into the callback below, so rows and ids are matched against the same list however
    // late the answer comes.
    const auto catalog = Vk::achievementCatalog();
    // Until the answer comes, every row reads as locked.
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        if (_rows[i].state)
            _rows[i].state->setText(XmlLocalization::GetValue(TextId::LOADING));
        if (_rows[i].icon)
            _rows[i].icon->setSprite(UIKit::sprite("icon_lock"));
    }
    // Closing and reopening the popup raises the number, so an answer to the earlier opening no
    // longer matches and is dropped.
    const std::uint64_t request = ++_request;
    // The callback holds this reference and not a bare pointer, since the popup may be destroyed
    // before the answer arrives; get() is then null.
    Ref<UIAchievementsPopup> self(this);
    Vk::Providers::gameServices().loadAchievements([self, request, catalog](auto list) {
        UIAchievementsPopup* v = self.get();
        if (!v || v->_request != request)
            return;
        // Indexed by id because the answer need not follow the catalog's order or contain every
        // achievement.
        std::map<std::string, Vk::AchievementState> by;
        // Without a list the map stays empty: every row falls back to a default state, and the
        // summary below asks the player to sign in.
        if (list)
            for (const auto& a : *list)
                by[a.id] = a;
        int unlocked = 0;
        for (std::size_t i = 0; i < v->_rows.size() && i < catalog.size(); ++i) {
            // An achievement missing from the answer counts as a default state and does not keep
            // the text of an earlier opening.
            const Vk::AchievementState state = by.count(catalog[i].id) ? by[catalog[i].id] : Vk::AchievementState{};
            // Adds 1 for an unlocked achievement and 0 otherwise.
            unlocked += state.unlocked;
            Row& r = v->_rows[i];
            std::string text;
            // Unlocked wins over progress. Otherwise an achievement with 100 steps of which 30 are
            // done reads "30 / 100", and one without steps just reads as locked.
            if (state.unlocked)
                text = XmlLocalization::GetValue(TextId::SVC_UNLOCKED);
            else if (catalog[i].totalSteps > 0)
                text = UIKit::number(state.steps) + " / " + UIKit::number(catalog[i].totalSteps);
            else
                text = XmlLocalization::GetValue(TextId::SVC_LOCKED);
            if (r.state) {
                r.state->setText(text);
                // Both colours are written, because the row may still carry the other one from an
                // earlier answer.
                r.state->setColor(state.unlocked ? glm::vec4{1.0f, 0.85f, 0.3f, 1.0f} : UIKit::WHITE);
            }
            if (r.icon)
                r.icon->setSprite(UIKit::sprite(state.unlocked ? "icon_trophy" : "icon_lock"));
        }
        if (v->_txtSummary)
            v->_txtSummary->setText(
                list ? UIKit::format(XmlLocalization::GetValue(TextId::SVC_UNLOCKED_COUNT), UIKit::number(unlocked),
                                     UIKit::number(static_cast<int>(catalog.size())))
                     : XmlLocalization::GetValue(TextId::SVC_SIGN_IN_TO_SEE));
    });
}

GameObject* UILeaderboardsPopup::build()
{
    auto* view = open<UILeaderboardsPopup>(UIScreens::POPUP_LEADERBOARDS);
    Transform* body = sheet(view, TextId::LEADERBOARDS, "icon_crown");
    for (int i = 0; i < 4; ++i) {
        // Tabs carry only an icon; the chosen board's name stands in _txtBoard below them. Their
        // centres are -225, -75, 75 and 225.
        Button* tab = UIKit::button("BtnBoard" + std::to_string(i), body, 0, UIKit::BLUE, BOARD_ICONS[i]);
        UIKit::place(*tab, {0.5f, 1.0f}, {-225.0f + 150.0f * static_cast<float>(i), -70.0f}, {130.0f, 90.0f});
        tab->onClick().subscribe(*view, [view, i] { view->showBoard(i); });
        // Kept so that showBoard() can tint the chosen tab. The cast is unchecked and relies on
        // UIKit::button() giving its buttons an Image as target graphic.
        view->_tabs.push_back(static_cast<Image*>(tab->targetGraphic()));
    }
    Text* name = UIKit::label("TxtBoard", body, 0, 36, UIKit::ACCENT);
    UIKit::place(*name, {0.5f, 1.0f}, {0.0f, -150.0f}, {600.0f, 56.0f});
    view->_txtBoard = name;
    // Column titles hang from the panel while row texts are placed from the row's centre. Both are
    // centred across, so the same x constants line them up.
    auto header = [&](const char* n, int text, float x, float w) {
        Text* t = UIKit::label(n, body, text, 22, UIKit::GREY);
        UIKit::place(*t, {0.5f, 1.0f}, {x, -200.0f}, {w, 34.0f});
    };
    header("HeadRank", TextId::SVC_RANK, RANK_X, 100.0f);
    header("HeadPlayer", TextId::SVC_PLAYER, NAME_X, 300.0f);
    header("HeadScore", TextId::SVC_SCORE, SCORE_X, 160.0f);
    // One row more than TOP_ROWS; the callback in showBoard() relies on that last index being
    // there.
    for (int i = 0; i < TOP_ROWS + 1; ++i) {
        // The last row is the player's own when they stand below the best rows.
        const float y = -250.0f - 82.0f * static_cast<float>(i) - (i == TOP_ROWS ? 24.0f : 0.0f);
        // The extra 24 units in y set the player's own row apart from the best rows above it.
        Image* back = UIKit::frame("Row" + std::to_string(i), body, "button", ROW);
        UIKit::place(*back, {0.5f, 1.0f}, {0.0f, y}, {620.0f, 74.0f});
        Row r;
        r.root = &back->gameObject();
        r.back = back;
        r.rank = UIKit::label("TxtRank", &back->transform(), 0, 30, UIKit::WHITE);
        UIKit::place(*r.rank, {0.5f, 0.5f}, {RANK_X, 0.0f}, {100.0f, 60.0f});
        r.name = UIKit::label("TxtName", &back->transform(), 0, 28, UIKit::WHITE);
        UIKit::place(*r.name, {0.5f, 0.5f}, {NAME_X, 0.0f}, {300.0f, 60.0f});
        r.score = UIKit::label("TxtScore", &back->transform(), 0, 30, UIKit::WHITE);
        UIKit::place(*r.score, {0.5f, 0.5f}, {SCORE_X, 0.0f}, {160.0f, 60.0f});
        view->_rows.push_back(r);
    }
    // Serves as the status line too: it shows loading, a failure, the player's rank or the lack of
    // a score.
    Text* rank = UIKit::label("TxtRank", body, 0, 30, UIKit::INK);
    UIKit::place(*rank, {0.5f, 0.0f}, {0.0f, 150.0f}, {600.0f, 60.0f});
    rank->setShrinkToFit(true);
    view->_txtRank = rank;
    return &view->gameObject();
}

void UILeaderboardsPopup::setExtraValue(int extraValue)
{
    // Only stores the choice, so it has to come before onEnable() to affect that opening. An index
    // outside 0 to 3 selects board 0.
    _board = extraValue >= 0 && extraValue < 4 ? extraValue : 0;
}

// Without a new extra value the popup opens again on the board last shown.
void UILeaderboardsPopup::onEnable() { showBoard(_board); }

void UILeaderboardsPopup::showBoard(int index)
{
    // Checked again because the index is used below to read BOARDS and the board ids; 4 or -1
    // would become 0.
    _board = index >= 0 && index < 4 ? index : 0;
    for (std::size_t i = 0; i < _tabs.size(); ++i)
        UIKit::tint(_tabs[i].get(), static_cast<int>(i) == _board ? UIKit::ACCENT : UIKit::BLUE);
    if (_txtBoard)
        _txtBoard->setText(XmlLocalization::GetValue(BOARDS[_board]));
    // Hides the rows of the previous board, so its scores do not stand under the new board's name
    // while loading, or after a failure.
    for (Row& r : _rows)
        UIKit::setShown(r.root.get(), false);
    if (_txtRank)
        _txtRank->setText(XmlLocalization::GetValue(TextId::LOADING));
    const std::string id = Vk::leaderboardIds()[static_cast<std::size_t>(_board)];
    // Tapping two tabs quickly leaves two requests under way. If they are numbers 5 and 6,
    // _request is 6 and the answer to 5 is dropped, even when it comes last.
    const std::uint64_t request = ++_request;
    Ref<UILeaderboardsPopup> self(this);
    Vk::Providers::gameServices().loadLeaderboard(id, TOP_ROWS, [self, request](auto page) {
        UILeaderboardsPopup* v = self.get();
        if (!v || v->_request != request)
            return;
        // The rows were hidden before the request and stay so; only the status line changes.
        if (!page) {
            if (v->_txtRank)
                v->_txtRank->setText(XmlLocalization::GetValue(TextId::SVC_LOAD_FAILED));
            return;
        }
        // Empty when the page has no entry for the player. The tests below check for that first,
        // or a row with an empty id would pass as the player's own.
        const std::string me = page->player ? page->player->playerId : std::string();
        // Captures by reference, which is fine because it is called only inside this callback.
        auto fill = [&](Row& r, const Vk::LeaderboardRow& row) {
            UIKit::setShown(r.root.get(), true);
            const bool mine = !me.empty() && row.playerId == me;
            // Rows are reused between boards, so the plain colour has to be put back as well as
            // the accent set.
            UIKit::tint(r.back.get(), mine ? UIKit::ACCENT : ROW);
            if (r.rank)
                r.rank->setText(UIKit::number(row.rank));
            if (r.name)
                r.name->setText(mine ? row.name + " (" + XmlLocalization::GetValue(TextId::SVC_YOU) + ")" : row.name);
            if (r.score)
                r.score->setText(std::to_string(row.score));
        };
        // Records whether the player is already among the best rows, so that they are not listed
        // twice.
        bool meShown = false;
        // Bounded by both the answer's length and TOP_ROWS. A short page leaves the remaining rows
        // hidden, and a long one cannot run into the player's own row.
        for (std::size_t i = 0; i < page->top.size() && i < static_cast<std::size_t>(TOP_ROWS); ++i) {
            fill(v->_rows[i], page->top[i]);
            meShown |= !me.empty() && page->top[i].playerId == me;
        }
        // Uses the set-apart last row only for a player who has a score but did not appear above.
        if (page->player && !meShown)
            fill(v->_rows[TOP_ROWS], *page->player);
        // With a score the line gives the player's rank and the number of entries, even when the
        // player's row is already among the best.
        if (v->_txtRank)
            v->_txtRank->setText(page->player ? UIKit::format(XmlLocalization::GetValue(TextId::SVC_YOUR_RANK),
                                                              UIKit::number(page->player->rank),
                                                              UIKit::number(page->entries))
                                              : XmlLocalization::GetValue(TextId::SVC_NO_SCORE));
    });
}

namespace {
// Both popups register during static initialisation, so each can be opened by its id alone.
const PopupTemplate achievements{UIScreens::POPUP_ACHIEVEMENTS, UIAchievementsPopup::build};
const PopupTemplate leaderboards{UIScreens::POPUP_LEADERBOARDS, UILeaderboardsPopup::build};
}
