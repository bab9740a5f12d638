/*
 * Shows the stages as rows of buttons in a recycling list and moves a level cursor over them.
 * setScroll() gives the list its rows and brings the next level into view; the list then calls
 * bindRow() to fill a slot with a row. Row widgets are reused, so what a button shows is set again
 * from the row number, _maxStage and _cursor on each binding. Cursor moves therefore change
 * _cursor first and rebind afterwards. Levels count from 1, rows and slots from 0, and a cursor of
 * 0 means none is shown.
 */
#include "ui/kit/ScrollController.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextShaper.h"
#include "engine/ui/RecyclingList.h"
#include "profile/PlayerInfo.h"
#include "services/Def.h"
#include "ui/kit/ButtonIndexManager.h"
#include "ui/kit/ButtonManager.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/text/TextId.h"
#include "ui/UIManager.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

ScrollController* ScrollController::build(GameObject& viewport)
{
    auto* list = viewport.addComponent<RecyclingList>();
    // Room above the last row for its stars and badges.
    list->_extraArea = 40.0f;
    list->_wheelStep = ButtonIndexManager::HEIGHT * 0.5f;
    auto* view = viewport.addComponent<ScrollController>();
    view->_list = list;
    return view;
}

int ScrollController::buttonsPerRow() const { return ButtonIndexManager::BUTTONS; }
int ScrollController::index() const { return _list ? _list->firstRow() : 0; }

int ScrollController::maxIndex() const
{
    const int b = buttonsPerRow();
    // Rounds up so that a part-filled row counts: with 4 buttons to a row, 10 stages need (10 + 3)
    // / 4 = 3 rows.
    const int rows = (_maxStage + b - 1) / b;
    return std::max(0, rows - static_cast<int>(_indexManager.size()));
}

void ScrollController::onEnable()
{
    _clearLevelHandle = PlayerInfo::Instance().clearLevelDelegate.subscribe(*this, [this] { refreshScroll(); });
    // Cleared before setScroll(), because binding the rows marks the button whose number equals
    // the cursor.
    _cursor = 0;
    setScroll(Def::MAX_STAGE);
    warmNumberFonts();
}

void ScrollController::warmNumberFonts()
{
    // The first label of a new size opens its font, several milliseconds: done here, as the
    // ladder opens, rather than in the frame that first scrolls level 100, level 1000 or the
    // first hard badge into view.
    auto* rt = getComponent<RectTransform>();
    if (!rt)
        return;
    // The layout has to be current before pixelScale() is read below.
    if (Canvas* canvas = rt->canvas())
        canvas->layout();
    TextStyle style;
    style.language = FontLibrary::language();
    for (int size : {ButtonManager::FONT_SMALL_NUMBER, ButtonManager::FONT_HUNDREDS, ButtonManager::FONT_THOUSANDS}) {
        // Fonts are opened by real pixel size, so the design size is multiplied by the canvas
        // scale and rounded: 30 at a scale of 1.5 warms size 45.
        style.pixelSize = static_cast<int>(std::lround(size * rt->pixelScale().y));
        TextShaper::shape("0123456789", style);
    }
    style.pixelSize = static_cast<int>(std::lround(ButtonManager::FONT_HARD * rt->pixelScale().y));
    TextShaper::shape(XmlLocalization::GetValue(TextId::STAGE_HARD), style);
}

void ScrollController::onDisable()
{
    PlayerInfo::Instance().clearLevelDelegate.unsubscribe(_clearLevelHandle);
    _clearLevelHandle = 0;
}

void ScrollController::refreshScroll() { setScroll(Def::MAX_STAGE); }

void ScrollController::setScroll(int maxStage)
{
    RecyclingList* list = _list.get();
    if (!list)
        return;
    _maxStage = maxStage;
    const int b = buttonsPerRow();
    const int rows = (maxStage + b - 1) / b;
    // The rows are set up only when their number changes; a later refresh reuses the existing
    // widgets. The builder appends each new widget to _indexManager, and bindRow() relies on that
    // order when it uses the slot as an index.
    if (list->rowCount() != rows) {
        list->setRows(
            rows, ButtonIndexManager::HEIGHT,
            [this](Transform* content) {
                ButtonIndexManager* row = ButtonIndexManager::build(content);
                _indexManager.emplace_back(row);
                return &row->gameObject();
            },
            [this](int slot, int row) { bindRow(slot, row); });
    }
    // The row before the next level's sits at the bottom, so the next level shows second.
    const int i = std::max(0, PlayerInfo::Instance().clearLevel() / b - 1);
    // With 4 to a row and 10 levels cleared, i is 10 / 4 - 1 = 1. Level 11 lies in row 2, so it
    // appears second from the bottom.
    list->showRow(i);
    // A cleared level changes what a row shows even if the row stays where it is, so the list is
    // bound again.
    init();
}

void ScrollController::init()
{
    if (_list)
        _list->rebind();
}

void ScrollController::bindRow(int slot, int row)
{
    if (slot < 0 || slot >= static_cast<int>(_indexManager.size()))
        return;
    ButtonIndexManager* r = _indexManager[static_cast<std::size_t>(slot)].get();
    if (!r)
        return;
    r->setIndex(row, _maxStage);
    for (int i = 0; i < r->getButtonCount(); ++i) {
        // Set for both outcomes, so a reused button loses a mark left from its earlier row.
        if (ButtonManager* b = r->button(i))
            b->setFocus(_cursor > 0 && b->number() == _cursor);
    }
}

ButtonManager* ScrollController::buttonFor(int level) const
{
    for (const auto& row : _indexManager) {
        // An inactive row or button may still carry the number of an earlier binding, so both are
        // skipped. A level that is scrolled out of view gives null, which callers have to expect.
        if (!row || !row->gameObject().activeSelf())
            continue;
        for (int i = 0; i < row->getButtonCount(); ++i) {
            if (ButtonManager* b = row->button(i); b && b->number() == level && b->gameObject().activeSelf())
                return b;
        }
    }
    return nullptr;
}

void ScrollController::moveCursor(int across, int rows)
{
    // Once every stage is cleared there is no next one, and the clamp keeps the cursor on the
    // last.
    const int next = std::clamp(PlayerInfo::Instance().clearLevel() + 1, 1, _maxStage);
    if (_cursor <= 0) {
        // The first key shows the cursor where the player goes on.
        _cursor = next;
        showCursor();
        return;
    }
    const int b = buttonsPerRow();
    const int lastRow = (_maxStage - 1) / b;
    int row = (_cursor - 1) / b;
    const int at = (_cursor - 1) % b;
    // Columns as drawn: odd rows run right to left.
    int column = row % 2 == 1 ? b - 1 - at : at;
    // The move is made in drawn columns and then turned back into a level. With 4 to a row, level
    // 6 is in row 1 at drawn column 2. One step right reaches column 3, which is level 5; one row
    // up reaches row 2, column 2, which is level 11.
    column = std::clamp(column + across, 0, b - 1);
    row = std::clamp(row + rows, 0, lastRow);
    const int i = row % 2 == 1 ? b - 1 - column : column;
    // The top row may be part-filled: with 10 stages, row 2 and column 3 would give level 12, so
    // the cursor stops at 10.
    _cursor = std::clamp(row * b + i + 1, 1, _maxStage);
    showCursor();
}

void ScrollController::pageCursor(int pages)
{
    RecyclingList* list = _list.get();
    const int shown = list ? list->highestVisibleRow() - list->lowestVisibleRow() : 1;
    // A page is a little less than the visible span, which keeps some rows in sight for
    // orientation. With rows 3 to 8 visible, shown is 5 and the cursor moves 4 rows; it moves at
    // least one.
    moveCursor(0, pages * std::max(1, shown - 1));
}

void ScrollController::showCursor()
{
    if (RecyclingList* list = _list.get()) {
        list->revealRow((_cursor - 1) / buttonsPerRow());
        // Needed even when nothing scrolls, as the mark has to leave the old button and appear on
        // the new one.
        list->rebind();
    }
}

bool ScrollController::startCursor()
{
    if (_cursor <= 0)
        return false;
    // Only cleared levels and the one after them can start. A locked level is passed to its
    // button, if that is in view, and false is returned.
    if (_cursor > PlayerInfo::Instance().clearLevel() + 1) {
        if (ButtonManager* locked = buttonFor(_cursor))
            locked->startGame(); // says why it does not start
        return false;
    }
    UIGameFlow::startStage(_cursor);
    return true;
}

void ScrollController::update()
{
    // The next level's highlight breathes, so the eye finds it.
    if (ButtonManager* next = buttonFor(PlayerInfo::Instance().clearLevel() + 1); next && next->_select) {
        // The scale swings between 0.93 and 1.07, about once every 1.6 seconds, on a clock that
        // ignores the game's time scale.
        const float s = 1.0f + 0.07f * std::sin(Time::unscaledTime() * 4.0f);
        next->_select->transform().setLocalScale(glm::vec3(s, s, 1.0f));
    }
    // A popup in front takes the keys, while the highlight above goes on breathing. Below, up adds
    // a row because higher levels lie further up the ladder.
    if (UIManager::Instance().isAlreadyPopup())
        return;
    // A pad's cross and A work the cursor as the arrows and Enter do, its shoulders as the pages.
    if (Input::getKeyDown(Key::UP) || Input::getPadButtonDown(PadButton::DPAD_UP))
        moveCursor(0, 1);
    else if (Input::getKeyDown(Key::DOWN) || Input::getPadButtonDown(PadButton::DPAD_DOWN))
        moveCursor(0, -1);
    else if (Input::getKeyDown(Key::LEFT) || Input::getPadButtonDown(PadButton::DPAD_LEFT))
        moveCursor(-1, 0);
    else if (Input::getKeyDown(Key::RIGHT) || Input::getPadButtonDown(PadButton::DPAD_RIGHT))
        moveCursor(1, 0);
    else if (Input::getKeyDown(Key::PAGE_UP) || Input::getPadButtonDown(PadButton::RIGHT_SHOULDER))
        pageCursor(1);
    else if (Input::getKeyDown(Key::PAGE_DOWN) || Input::getPadButtonDown(PadButton::LEFT_SHOULDER))
        pageCursor(-1);
    else if (Input::getKeyDown(Key::RETURN) || Input::getPadButtonDown(PadButton::A))
        startCursor();
}
