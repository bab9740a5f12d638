/*
 * Lets the player start the level editor in four ways: on the level already in it, on a blank one,
 * on a copy of a shipped level or on one of their own, which can also be played directly. build()
 * makes a fixed set of rows once; onEnable() reads the levels folder and refresh() fills the rows
 * from the current page. The step methods only change the copy level or the page and then call
 * refresh(), while the edit methods prepare LevelEditor::current() before openEditor() switches
 * screens.
 */
#include "ui/popups/CreatePopup.h"

#include <algorithm>
#include <filesystem>

#include "core/CustomLevel.h"
#include "core/LevelEditor.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "profile/PlayerInfo.h"
#include "services/Def.h"
#include "ui/UIManager.h"
#include "ui/kit/PopupParts.h"
#include "ui/kit/UIKit.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdEditor.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {

// Keeps a caption on one line and shrinks it when it is too long, which matters for level names of
// unknown length. Returning the label lets the call wrap its creation.
Text* centred(Text* t)
{
    t->setAlignment(Text::Anchor::MIDDLE_CENTER);
    t->setWrap(false);
    t->setShrinkToFit(true);
    return t;
}

// The flag picks only the icon; the direction of the step comes from the handler the caller
// subscribes.
Button* arrow(const std::string& name, Transform* parent, bool right, glm::vec2 pos)
{
    Button* b = ui::createButton(name, parent, {}, UIKit::BLUE);
    // The cast is unchecked and relies on the button's target graphic being an Image.
    static_cast<Image*>(b->targetGraphic())->setSprite(UIKit::sprite("circle_button"));
    UIKit::place(*b, {0.5f, 1.0f}, pos, {72.0f, 72.0f});
    Image* i = UIKit::picture("Icon", &b->transform(), right ? "icon_play" : "icon_back");
    UIKit::place(*i, {0.5f, 0.5f}, {0.0f, 0.0f}, {44.0f, 44.0f});
    return b;
}

} // namespace

GameObject* CreatePopup::build()
{
    auto* view = open<CreatePopup>(UIScreens::POPUP_CREATE);
    GameObject* root = &view->gameObject();
    Image* panel = view->panel({0.0f, 0.0f}, {660.0f, 1010.0f});
    Transform* p = &panel->transform();

    Image* ribbon = UIKit::frame("Ribbon", p, "ribbon");
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, -10.0f}, {420.0f, 90.0f});
    Text* title = centred(UIKit::label("Title", &ribbon->transform(), TextId::EDITOR_TITLE, 38, UIKit::WHITE));
    UIKit::place(*title, {0.5f, 0.5f}, {0.0f, 0.0f}, {380.0f, 76.0f});
    Button* closeButton = ui::createButton("BtnClose", p, {}, UIKit::RED);
    static_cast<Image*>(closeButton->targetGraphic())->setSprite(UIKit::sprite("circle_button"));
    UIKit::place(*closeButton, {1.0f, 1.0f}, {-14.0f, -14.0f}, {72.0f, 72.0f});
    Image* x = UIKit::picture("Icon", &closeButton->transform(), "icon_close");
    UIKit::place(*x, {0.5f, 0.5f}, {0.0f, 0.0f}, {40.0f, 40.0f});
    closeButton->onClick().subscribe(*view, [view] { view->close(); });

    Button* cont = PopupParts::row("BtnEditorContinue", p, TextId::EDITOR_CONTINUE, "icon_play", UIKit::GREEN,
                                   {0.0f, -160.0f}, {540.0f, 86.0f});
    cont->onClick().subscribe(*view, [view] { view->editCurrent(); });
    // Kept so that refresh() can hide the row when the editor holds nothing to continue.
    view->_continue = &cont->gameObject();
    Button* blank = PopupParts::row("BtnEditorBlank", p, TextId::EDITOR_BLANK, "icon_can", UIKit::ACCENT,
                                    {0.0f, -260.0f}, {540.0f, 86.0f});
    blank->onClick().subscribe(*view, [view] { view->editBlank(); });

    Button* copy = UIKit::button("BtnEditorCopy", p, 0, UIKit::BLUE);
    UIKit::place(*copy, {0.5f, 1.0f}, {0.0f, -360.0f}, {380.0f, 86.0f});
    // Starts with text id 0 because refresh() writes the caption, which includes the chosen
    // level's number.
    Text* copyText = centred(UIKit::label("Label", &copy->transform(), 0, 30, UIKit::WHITE));
    UIKit::place(*copyText, {0.5f, 0.5f}, {0.0f, 0.0f}, {350.0f, 70.0f});
    view->_copyCaption = copyText;
    copy->onClick().subscribe(*view, [view] { view->editCopy(); });
    // The arrows sit 7 units lower than the button because they are shorter: (86 - 72) / 2 = 7
    // lines up their middles.
    arrow("BtnCopyPrev", p, false, {-240.0f, -367.0f})->onClick().subscribe(*view, [view] { view->stepCopy(-1); });
    arrow("BtnCopyNext", p, true, {240.0f, -367.0f})->onClick().subscribe(*view, [view] { view->stepCopy(1); });

    Text* mine = centred(UIKit::label("TxtMyLevels", p, TextId::EDITOR_MY_LEVELS, 32, UIKit::INK));
    UIKit::place(*mine, {0.5f, 1.0f}, {0.0f, -480.0f}, {400.0f, 56.0f});
    arrow("BtnMinePrev", p, false, {-270.0f, -472.0f})->onClick().subscribe(*view, [view] { view->stepPage(-1); });
    arrow("BtnMineNext", p, true, {270.0f, -472.0f})->onClick().subscribe(*view, [view] { view->stepPage(1); });
    // The same ROWS rows serve every page. Their handlers capture the position on the page, not a
    // level, and editMine() and playMine() work out the level from the page showing when pressed.
    for (int i = 0; i < ROWS; ++i) {
        GameObject* row = UIKit::object("Mine" + std::to_string(i), p);
        UIKit::place(*row->getComponent<RectTransform>(), {0.5f, 1.0f}, {0.0f, -570.0f - 100.0f * i}, {560.0f, 86.0f});
        Button* edit = UIKit::button("BtnMyLevel" + std::to_string(i), &row->transform(), 0, UIKit::GREY);
        UIKit::place(*edit, {0.0f, 0.5f}, {0.0f, 0.0f}, {440.0f, 86.0f});
        Text* name = centred(UIKit::label("Label", &edit->transform(), 0, 28, UIKit::WHITE));
        UIKit::place(*name, {0.5f, 0.5f}, {0.0f, 0.0f}, {410.0f, 70.0f});
        edit->onClick().subscribe(*view, [view, i] { view->editMine(i); });
        Button* play = ui::createButton("BtnPlayLevel" + std::to_string(i), &row->transform(), {}, UIKit::GREEN);
        static_cast<Image*>(play->targetGraphic())->setSprite(UIKit::sprite("circle_button"));
        UIKit::place(*play, {1.0f, 0.5f}, {0.0f, 0.0f}, {86.0f, 86.0f});
        Image* icon = UIKit::picture("Icon", &play->transform(), "icon_play");
        UIKit::place(*icon, {0.5f, 0.5f}, {0.0f, 0.0f}, {52.0f, 52.0f});
        play->onClick().subscribe(*view, [view, i] { view->playMine(i); });
        // Row and name are added together, so one index fits both lists in refresh().
        view->_rows.emplace_back(row);
        view->_rowNames.emplace_back(name);
    }
    return root;
}

void CreatePopup::onEnable()
{
    // The copy choice is held to 1..MAX_STAGE, so a clear level of 0 offers level 1.
    _copyLevel = std::clamp(PlayerInfo::Instance().clearLevel(), 1, Def::MAX_STAGE);
    // A shared level (.loblevel) put in the levels folder joins the player's levels; the same
    // level is never kept twice, and a damaged file is left out.
    const std::string folder = CustomLevel::folder();
    // With the error code overloads a missing or unreadable folder ends the loop instead of
    // throwing, and the list is then read as usual.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == CustomLevel::EXTENSION && it->is_regular_file(ec))
            CustomLevel::import(it->path().string(), folder, nullptr);
    // Read after the imports so that newly joined levels are in it. The page goes back to 0
    // because the list may be shorter than at the last opening.
    _mine = CustomLevel::list(folder);
    _page = 0;
    refresh();
}

void CreatePopup::refresh()
{
    if (_copyCaption)
        _copyCaption->setText(UIKit::format(XmlLocalization::GetValue(TextId::EDITOR_COPY), UIKit::number(_copyLevel)));
    const LevelEditor& e = LevelEditor::current();
    // There is something to continue when the level in the editor has a name or at least one
    // object.
    UIKit::setShown(_continue.get(), !e.name().empty() || !e.document().objects.empty());
    for (int i = 0; i < ROWS; ++i) {
        // Position in the whole list: if a page had 4 rows, row 1 of page 2 would be index 9. Rows
        // past the end of the list, as on a part-filled last page, are hidden.
        const std::size_t k = static_cast<std::size_t>(_page * ROWS + i);
        GameObject* row = _rows[static_cast<std::size_t>(i)].get();
        if (!row)
            continue;
        row->setActive(k < _mine.size());
        if (k < _mine.size())
            _rowNames[static_cast<std::size_t>(i)]->setText(_mine[k]);
    }
}

void CreatePopup::openEditor()
{
    // The handlers that lead here have already called click(), so the popup closes without a
    // second sound.
    closeWithoutSound();
    UIManager::Instance().showScreen(UIScreens::SCREEN_EDITOR);
}

void CreatePopup::editCurrent()
{
    click();
    openEditor();
}

void CreatePopup::editBlank()
{
    click();
    // Replaces what the editor held, unlike editCurrent(), which opens it untouched.
    LevelEditor::current().newLevel();
    openEditor();
}

void CreatePopup::editCopy()
{
    click();
    std::string why;
    // The screen changes only when the level opened; otherwise the popup stays up.
    if (LevelEditor::current().openShipped(_copyLevel, &why))
        openEditor();
}

void CreatePopup::stepCopy(int by)
{
    click();
    // Wraps at both ends by counting from 0 in between. With 50 stages, back from 1 gives (0 - 1 +
    // 50) % 50 + 1 = 50, and forward from 50 gives (49 + 1 + 50) % 50 + 1 = 1. Adding MAX_STAGE
    // keeps the left side from going negative.
    _copyLevel = (_copyLevel - 1 + by + Def::MAX_STAGE) % Def::MAX_STAGE + 1;
    refresh();
}

void CreatePopup::stepPage(int by)
{
    click();
    // Rounds up, so 7 levels at 3 a page make (7 + 2) / 3 = 3 pages. An empty list still counts as
    // one page, which keeps the remainder below from dividing by zero.
    const int pages = std::max(1, (static_cast<int>(_mine.size()) + ROWS - 1) / ROWS);
    // In C++ a remainder keeps the sign of the left side: back from page 0 of 3, -1 % 3 is -1, and
    // adding 3 before the second remainder gives page 2.
    _page = ((_page + by) % pages + pages) % pages;
    refresh();
}

void CreatePopup::editMine(int row)
{
    click();
    const std::size_t k = static_cast<std::size_t>(_page * ROWS + row);
    std::string why;
    // The range check comes first, so a row without a level never reads past the list.
    if (k < _mine.size() && LevelEditor::current().openCustom(CustomLevel::folder(), _mine[k], &why))
        openEditor();
}

void CreatePopup::playMine(int row)
{
    click();
    const std::size_t k = static_cast<std::size_t>(_page * ROWS + row);
    if (k >= _mine.size())
        return;
    // Copied before the popup closes, so starting the level does not depend on the popup's list
    // any more.
    const std::string name = _mine[k];
    closeWithoutSound();
    UIGameFlow::startCustom(CustomLevel::folder(), name);
}

namespace {
// Constructed during static initialisation, this ties the popup's id to build(), so nothing here
// calls build() directly.
const PopupTemplate registered{UIScreens::POPUP_CREATE, CreatePopup::build};
}
