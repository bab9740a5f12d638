/*
 * Turns touches, keys and button presses into edits on LevelEditor::current(), then redraws the
 * panels from what the editor holds. The level itself lives in that editor; the screen keeps only
 * the picked piece's index, the palette kind and page, and the state of a drag. onEnable() stops
 * time and hooks the editor and the touch event, and onDisable() undoes this, so a hook added to
 * one needs its counterpart in the other. Saving, testing and proving all write the level to the
 * custom folder first, and the last two go on only when that worked. refresh() is the one place
 * that fills the title, the palette and the rule rows.
 */
#include "ui/screens/UIEditor.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "core/BallManager.h"
#include "core/CustomLevel.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/InputManager.h"
#include "core/LevelEditor.h"
#include "core/LevelLoader.h"
#include "core/ObstacleKinds.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "services/Def.h"
#include "ui/UIManager.h"
#include "ui/kit/UIKit.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdEditor.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {

// Keeps the text on one line and shrinks it when it is too long for its box.
Text* centred(Text* t)
{
    t->setAlignment(Text::Anchor::MIDDLE_CENTER);
    t->setWrap(false);
    t->setShrinkToFit(true);
    return t;
}

// The icon's anchors at 0.2 and 0.8 make it span the middle 60% of the button, so it follows
// whatever size the caller gives the button afterwards. The cast is unchecked: the button's target
// graphic has to be an Image.
Button* roundButton(const char* name, Transform* parent, const char* icon, glm::vec4 color)
{
    Button* b = ui::createButton(name, parent, {}, color);
    static_cast<Image*>(b->targetGraphic())->setSprite(UIKit::sprite("circle_button"));
    Image* i = UIKit::picture("Icon", &b->transform(), icon);
    ui::place(i->gameObject(), {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    i->getComponent<RectTransform>()->setAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
    return b;
}

// A button with a caption that shrinks to fit.
Button* captioned(const std::string& name, Transform* parent, int textId, glm::vec4 color, glm::vec2 pos, glm::vec2 size,
                  glm::vec2 anchor)
{
    Button* b = UIKit::button(name, parent, 0, color);
    UIKit::place(*b, anchor, pos, size);
    Text* t = centred(UIKit::label("Label", &b->transform(), textId, 28, UIKit::WHITE));
    // The margin keeps the caption off the edges: a 160 by 80 button leaves it 144 by 68.
    UIKit::place(*t, {0.5f, 0.5f}, {0.0f, 0.0f}, {size.x - 16.0f, size.y - 12.0f});
    return b;
}

// Keyed by the names that LevelEditor::rules() returns. refresh() shows the bare key for a rule
// with no entry here.
const std::map<std::string, int>& ruleCaptions()
{
    static const std::map<std::string, int> m = {
        {"mode", TextId::EDITOR_RULE_MODE},     {"balls", TextId::EDITOR_RULE_BALLS},
        {"time", TextId::EDITOR_RULE_TIME},     {"mission", TextId::EDITOR_RULE_MISSION},
        {"wind", TextId::EDITOR_RULE_WIND},     {"theme", TextId::EDITOR_RULE_THEME},
        {"ground", TextId::EDITOR_RULE_GROUND}, {"hard", TextId::EDITOR_RULE_HARD},
        {"fruits", TextId::EDITOR_RULE_FRUITS}};
    return m;
}

std::string text(int id) { return XmlLocalization::GetValue(id); }

LevelEditor& editor() { return LevelEditor::current(); }

// The next of a list of words, round.
std::string cycle(const std::vector<std::string>& words, const std::string& now, int by)
{
    auto it = std::find(words.begin(), words.end(), now);
    const int n = static_cast<int>(words.size());
    // A word that is not in the list counts as the first, so a step of 1 from it gives the second
    // word.
    const int i = it == words.end() ? 0 : static_cast<int>(it - words.begin());
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // With 3 words, stepping -1 from index 0 gives -1, then 2, the last word. The list must not be
    // empty, as n is the divisor.
    return words[static_cast<std::size_t>(((i + by) % n + n) % n)];
}

} // namespace

GameObject* UIEditor::build()
{
    auto* view = open<UIEditor>(UIScreens::SCREEN_EDITOR);
    GameObject* root = &view->gameObject();
    Transform* r = &root->transform();

    // The top bar: back, the level's name, the rules.
    Image* bar = UIKit::frame("TopBar", r, "hud_box");
    UIKit::place(*bar, {0.5f, 1.0f}, {0.0f, -8.0f}, {704.0f, 112.0f});
    Button* back = roundButton("BtnEditorBack", &bar->transform(), "icon_back", UIKit::BLUE);
    UIKit::place(*back, {0.0f, 0.5f}, {16.0f, 0.0f}, {88.0f, 88.0f});
    back->onClick().subscribe(*view, [view] { view->close(); });
    Text* title = centred(UIKit::label("TxtEditorName", &bar->transform(), 0, 34, UIKit::WHITE));
    UIKit::place(*title, {0.5f, 0.5f}, {-40.0f, 0.0f}, {380.0f, 80.0f});
    view->_title = title;
    Button* rules = captioned("BtnEditorRules", &bar->transform(), TextId::EDITOR_RULES, UIKit::ACCENT, {-16.0f, 0.0f},
                              {160.0f, 80.0f}, {1.0f, 0.5f});
    rules->onClick().subscribe(*view, [view] { view->toggleRules(); });

    // Save, test, prove.
    struct Action {
        const char* name;
        int caption;
        glm::vec4 color;
        void (UIEditor::*fn)();
    };
    const Action actions[] = {{"BtnEditorSave", TextId::EDITOR_SAVE, UIKit::BLUE, &UIEditor::save},
                              {"BtnEditorTest", TextId::EDITOR_TEST, UIKit::GREEN, &UIEditor::test},
                              {"BtnEditorProve", TextId::EDITOR_PROVE, {0.58f, 0.36f, 0.85f, 1.0f}, &UIEditor::prove}};
    for (int i = 0; i < 3; ++i) {
        // The offsets come to -232, 0 and 232, which leaves 16 units between buttons 216 wide.
        Button* b = captioned(actions[i].name, r, actions[i].caption, actions[i].color,
                              {(i - 1) * 232.0f, 284.0f}, {216.0f, 76.0f}, {0.5f, 0.0f});
        b->onClick().subscribe(*view, [view, fn = actions[i].fn] { (view->*fn)(); });
    }
    Image* strip = UIKit::frame("StatusBox", r, "hud_box");
    UIKit::place(*strip, {0.5f, 1.0f}, {0.0f, -126.0f}, {704.0f, 64.0f});
    Text* status = UIKit::label("TxtEditorStatus", &strip->transform(), TextId::EDITOR_PLACE_HINT, 24, UIKit::WHITE);
    status->setAlignment(Text::Anchor::MIDDLE_CENTER);
    status->setWrap(true);
    status->setShrinkToFit(true);
    UIKit::place(*status, {0.5f, 0.5f}, {0.0f, 0.0f}, {680.0f, 56.0f});
    view->_status = status;

    // The tools for the piece picked, above the palette.
    struct Tool {
        const char* name;
        int caption;
        void (*fn)(UIEditor&);
    };
    // Turning and raising are a step each, so undo takes them back one by one.
    const Tool tools[] = {{"BtnEditorUndo", TextId::EDITOR_UNDO, [](UIEditor& v) { v.undo(); }},
                          {"BtnEditorRedo", TextId::EDITOR_REDO, [](UIEditor& v) { v.redo(); }},
                          {"BtnEditorTurn", TextId::EDITOR_TURN, [](UIEditor& v) { v.toolTurn(TURN_DEGREES); }},
                          {"BtnEditorRaise", TextId::EDITOR_RAISE, [](UIEditor& v) { v.toolRaise(RAISE_METRES); }},
                          {"BtnEditorLower", TextId::EDITOR_LOWER, [](UIEditor& v) { v.toolRaise(-RAISE_METRES); }},
                          {"BtnEditorDelete", TextId::EDITOR_DELETE, [](UIEditor& v) { v.toolDelete(); }}};
    for (int i = 0; i < 6; ++i) {
        // Subtracting 2.5 centres six buttons, from -290 to 290. The red colour goes by position,
        // so Delete has to stay at index 5.
        Button* b = captioned(tools[i].name, r, tools[i].caption, i == 5 ? UIKit::RED : UIKit::GREY,
                              {(i - 2.5f) * 116.0f, 200.0f}, {108.0f, 76.0f}, {0.5f, 0.0f});
        b->onClick().subscribe(*view, [view, fn = tools[i].fn] {
            // click() is called here and not in the tool methods, because update() calls those for
            // key presses too.
            view->click();
            fn(*view);
        });
    }

    // The palette, a page of kinds at a time.
    Image* shelf = UIKit::frame("Palette", r, "hud_box");
    UIKit::place(*shelf, {0.5f, 0.0f}, {0.0f, 24.0f}, {704.0f, 160.0f});
    Button* prev = roundButton("BtnPalettePrev", &shelf->transform(), "icon_back", UIKit::BLUE);
    UIKit::place(*prev, {0.0f, 0.5f}, {10.0f, 0.0f}, {64.0f, 64.0f});
    prev->onClick().subscribe(*view, [view] { view->turnPage(-1); });
    Button* next = roundButton("BtnPaletteNext", &shelf->transform(), "icon_play", UIKit::BLUE);
    UIKit::place(*next, {1.0f, 0.5f}, {-10.0f, 0.0f}, {64.0f, 64.0f});
    next->onClick().subscribe(*view, [view] { view->turnPage(1); });
    // The slots are fixed buttons that refresh() fills with the kinds of the current page. A press
    // therefore passes its slot number, and pickKind() works out the kind. The offset of 1.5
    // centres four slots, so it has to change along with PALETTE_PAGE.
    for (int i = 0; i < PALETTE_PAGE; ++i) {
        Button* b = UIKit::button("Palette" + std::to_string(i), &shelf->transform(), 0, UIKit::ACCENT);
        UIKit::place(*b, {0.5f, 0.5f}, {(i - 1.5f) * 136.0f, 0.0f}, {128.0f, 120.0f});
        Text* t = centred(UIKit::label("Label", &b->transform(), 0, 20, UIKit::WHITE));
        UIKit::place(*t, {0.5f, 0.5f}, {0.0f, 0.0f}, {118.0f, 100.0f});
        b->onClick().subscribe(*view, [view, i] { view->pickKind(i); });
        view->_palette.emplace_back(b);
    }

    // The rules panel, over the right of the field while it is open.
    Image* panel = UIKit::frame("RulesPanel", r, "panel");
    UIKit::place(*panel, {1.0f, 1.0f}, {-12.0f, -200.0f}, {480.0f, RULE_ROWS * 74.0f + 40.0f});
    view->_rules = &panel->gameObject();
    // Rows are built once without a rule of their own. refresh() assigns the rules to them, and
    // the buttons send a row number that stepRule() looks up in _ruleKeys.
    for (int i = 0; i < RULE_ROWS; ++i) {
        GameObject* row = UIKit::object("Rule" + std::to_string(i), &panel->transform());
        UIKit::place(*row->getComponent<RectTransform>(), {0.5f, 1.0f}, {0.0f, -56.0f - 74.0f * i}, {450.0f, 68.0f});
        Text* name = UIKit::label("TxtRuleName", &row->transform(), 0, 24, UIKit::INK);
        name->setAlignment(Text::Anchor::MIDDLE_LEFT);
        name->setWrap(false);
        name->setShrinkToFit(true);
        // Laid out from the left: name, less, value, more.
        UIKit::place(*name, {0.0f, 0.5f}, {14.0f, 0.0f}, {156.0f, 60.0f});
        Text* value = centred(UIKit::label("TxtRuleValue", &row->transform(), 0, 24, UIKit::INK));
        UIKit::place(*value, {0.0f, 0.5f}, {300.0f, 0.0f}, {90.0f, 60.0f});
        // The same value picks the look and the place of the button and is the step it sends.
        for (int by : {-1, 1}) {
            Button* b = UIKit::button(std::string(by < 0 ? "BtnRuleLess" : "BtnRuleMore") + std::to_string(i),
                                      &row->transform(), 0, by < 0 ? UIKit::GREY : UIKit::GREEN);
            UIKit::place(*b, {0.0f, 0.5f}, {by < 0 ? 215.0f : 385.0f, 0.0f}, {60.0f, 60.0f});
            Text* sign = centred(UIKit::label("Txt", &b->transform(), 0, 34, UIKit::WHITE));
            ui::stretch(sign->gameObject());
            sign->setText(by < 0 ? "-" : "+");
            b->onClick().subscribe(*view, [view, i, by] { view->stepRule(i, by); });
        }
        view->_ruleRows.emplace_back(row);
        view->_ruleNames.emplace_back(name);
        view->_ruleValues.emplace_back(value);
    }
    panel->gameObject().setActive(false);
    return root;
}

void UIEditor::onEnable()
{
    if (Game* game = Game::Instance())
        game->isIngame = false;
    GameManager::Instance().displayMissionInfo = 0;
    if (BallManager* balls = BallManager::Instance())
        balls->reset(false);
    // The editor is not owned by this screen, so the callback holds a Ref and checks it before
    // refreshing.
    editor().changed = [self = Ref<UIEditor>(this)] {
        if (self)
            self->refresh();
    };
    // The board holds still while it is edited: a piece raised stays where it was put.
    Time::setTimeScale(0.0f);
    editor().show();
    // The handle is kept because onDisable() needs it to unsubscribe.
    _touchHandle = InputManager::Instance().touchEvent.subscribe(
        [this](TouchPhase p, int id, float x, float y, float dx, float dy) { onTouch(p, id, x, y, dx, dy); });
    // An index from an earlier showing may name another piece by now, so the screen starts with
    // none picked.
    _selected = -1;
    refresh();
}

void UIEditor::onDisable()
{
    // The handler captures a bare this, so it must be gone before the screen is.
    InputManager::Instance().touchEvent.unsubscribe(_touchHandle);
    _touchHandle = 0;
    editor().changed = nullptr;
    // Time goes back to normal speed, not to a scale remembered from onEnable().
    Time::setTimeScale(1.0f);
}

bool UIEditor::backkey()
{
    close();
    return true;
}

// The keys go through the same tool methods as the buttons and do nothing while no piece is
// picked. Turning the other way is offered by the left key alone; the Turn button always adds
// TURN_DEGREES.
void UIEditor::update()
{
    if (Input::getKeyDown(Key::LEFT))
        toolTurn(-TURN_DEGREES);
    if (Input::getKeyDown(Key::RIGHT))
        toolTurn(TURN_DEGREES);
    if (Input::getKeyDown(Key::PAGE_UP) || Input::getKeyDown(Key::UP))
        toolRaise(RAISE_METRES);
    if (Input::getKeyDown(Key::PAGE_DOWN) || Input::getKeyDown(Key::DOWN))
        toolRaise(-RAISE_METRES);
    if (Input::getKeyDown(Key::BACKSPACE))
        toolDelete();
}

// Casts a ray from the camera through the touched point and returns the x and z where it meets the
// ground plane, or nothing when it does not meet it.
std::optional<glm::vec2> UIEditor::boardPoint(glm::vec2 screen)
{
    Camera* camera = Camera::main();
    if (!camera)
        return std::nullopt;
    const Ray ray = camera->viewportPointToRay(screen);
    // A ray almost level with the ground would mean dividing by nearly zero.
    if (std::abs(ray.direction.y) < 1e-6f)
        return std::nullopt;
    // For example, with the ground at 0, an origin at height 3 and a direction of -0.5 in y, t is
    // (0 - 3) / -0.5 = 6.
    const float t = (LevelEditor::GROUND_Y - ray.origin.y) / ray.direction.y;
    // Zero or less means the ground lies behind the camera; written as a negation, the test also
    // turns away a NaN.
    if (!(t > 0.0f))
        return std::nullopt;
    const glm::vec3 p = ray.origin + ray.direction * t;
    return glm::vec2(p.x, p.z);
}

// Returns the piece's index in the document's list, which is what the editor's move, rotate, raise
// and remove take, or -1 for none.
int UIEditor::objectUnder(const LevelEditor& e, glm::vec2 screen)
{
    Camera* camera = Camera::main();
    if (!camera)
        return -1;
    // Within a finger's width of where the piece is drawn; the later of two is on top.
    constexpr float REACH = 0.06f;
    int best = -1;
    // Starting from REACH makes one variable both the limit and the nearest distance so far.
    float bestDistance = REACH;
    const auto& objects = e.document().objects;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const glm::vec3 v = camera->worldToViewportPoint(objects[i].position + glm::vec3(0.0f, 0.1f, 0.0f));
        // A point behind the camera can still project to a spot near the finger, so it is skipped.
        if (v.z <= 0.0f)
            continue;
        const float d = glm::length(glm::vec2(v.x, v.y) - screen);
        // The equal case lets the later piece win a tie.
        if (d <= bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

// Handles the start and the end of a touch. Movement in between is ignored, so a dragged piece
// jumps to its new place on release. The finger's id is not looked at.
void UIEditor::onTouch(TouchPhase phase, int, float x, float y, float, float)
{
    const glm::vec2 screen(x, y);
    // The piece picked, by its number and kind.
    auto sayPicked = [this] {
        const auto& objects = editor().document().objects;
        if (_selected < 0 || _selected >= static_cast<int>(objects.size()))
            return;
        const ObstacleKind* kind = ObstacleKinds::find(objects[static_cast<std::size_t>(_selected)].type);
        status("#" + std::to_string(_selected) + " " + (kind ? kind->name : ""));
    };
    if (phase == TouchPhase::BEGAN) {
        _dragging = false;
        // Pieces are tried before the ground, so touching one picks it even while a palette kind
        // is chosen.
        const int under = objectUnder(editor(), screen);
        if (under >= 0) {
            _selected = under;
            _dragging = true;
            _dragAt = screen;
            sayPicked();
            refresh();
            return;
        }
        const auto at = boardPoint(screen);
        // Placing needs both a chosen kind and a point on the ground; a touch that lacks either
        // clears the pick. When the editor refuses the piece with a negative index, the earlier
        // pick stays.
        if (_kind >= 0 && at) {
            const int placed = editor().place(_kind, at->x, at->y);
            if (placed >= 0) {
                _selected = placed;
                sayPicked();
            }
        } else {
            _selected = -1;
        }
        refresh();
        return;
    }
    if ((phase == TouchPhase::ENDED || phase == TouchPhase::CANCELED) && _dragging) {
        _dragging = false;
        // A tap picks; a drag of more than a little moves, as one step of undo.
        if (glm::length(screen - _dragAt) > 0.01f && _selected >= 0)
            if (const auto at = boardPoint(screen))
                editor().move(_selected, at->x, at->y);
        refresh();
    }
}

void UIEditor::pickKind(int slot)
{
    click();
    const auto palette = LevelEditor::palette();
    // With four slots to a page, slot 1 of page 2 is kind 2 * 4 + 1 = 9.
    const std::size_t i = static_cast<std::size_t>(_page * PALETTE_PAGE + slot);
    // Pressing the chosen kind again clears it to -1, after which a touch on empty ground places
    // nothing.
    if (i < palette.size())
        _kind = _kind == palette[i].type ? -1 : palette[i].type;
    refresh();
}

void UIEditor::turnPage(int by)
{
    click();
    // Rounds up so that a part-filled page counts: 9 kinds at 4 a page give (9 + 3) / 4 = 3. At
    // least one page is kept because the next line divides by it.
    const int pages = std::max(1, (static_cast<int>(LevelEditor::palette().size()) + PALETTE_PAGE - 1) / PALETTE_PAGE);
    // Wraps both ways: from page 0 of 3, a step of -1 gives page 2.
    _page = ((_page + by) % pages + pages) % pages;
    refresh();
}

void UIEditor::toolTurn(float degrees)
{
    if (_selected >= 0)
        editor().rotate(_selected, degrees);
}

void UIEditor::toolRaise(float metres)
{
    if (_selected >= 0)
        editor().raise(_selected, metres);
}

void UIEditor::toolDelete()
{
    // The pick is dropped only when the editor reports the piece removed.
    if (_selected >= 0 && editor().remove(_selected))
        _selected = -1;
}

void UIEditor::undo()
{
    editor().undo();
    // Undoing may shorten the list, so the index is held to the last piece: 4 becomes 3 when four
    // pieces are left, and -1 when none are. The index can name a different piece than before.
    _selected = std::min(_selected, static_cast<int>(editor().document().objects.size()) - 1);
    refresh();
}

void UIEditor::redo()
{
    editor().redo();
    // refresh() drops the pick if its index is now past the end of the list.
    refresh();
}

void UIEditor::toggleRules()
{
    click();
    if (_rules)
        _rules->setActive(!_rules->activeSelf());
    refresh();
}

// Finds the rule shown in the row, works out its next value as text according to the key, and
// offers that to the editor.
void UIEditor::stepRule(int row, int by)
{
    click();
    if (row < 0 || row >= static_cast<int>(_ruleKeys.size()))
        return;
    const std::string& key = _ruleKeys[static_cast<std::size_t>(row)];
    std::string now;
    for (const auto& [k, v] : editor().rules())
        if (k == key)
            now = v;
    std::string next;
    if (key == "mode") {
        // These words are the values written into the rule, not captions.
        next = cycle({"can", "panel", "plate", "fruits", "rtarget", "parasuit", "htarget", "drum"}, now, by);
    } else if (key == "theme") {
        next = cycle({"own", "outside", "circus"}, now, by);
    } else if (key == "ground") {
        next = cycle({"own", "normal", "plate", "drum", "none"}, now, by);
    } else if (key == "hard") {
        // Two states only, so less and more both flip it.
        next = now == "1" ? "0" : "1";
    } else if (key == "wind") {
        // The value is a low and a high bound, and a lone number stands for both. Each moves by
        // 0.5 and stops at 0: "1 2" with more becomes "1.5 2.5", while "0 1" with less becomes "0
        // 0.5".
        std::istringstream in(now);
        float lo = 0, hi = 0;
        in >> lo;
        if (!(in >> hi))
            hi = lo;
        std::ostringstream out;
        out << std::max(0.0f, lo + 0.5f * by) << " " << std::max(0.0f, hi + 0.5f * by);
        next = out.str();
    } else if (key == "fruits") {
        std::istringstream in(now);
        int b = 0, m = 0, s = 0;
        in >> b >> m >> s;
        // Only the first of the three numbers steps, stopping at 0: "3 2 1" with more becomes "4 2
        // 1".
        next = std::to_string(std::max(0, b + by)) + " " + std::to_string(m) + " " + std::to_string(s);
    } else {
        // The remaining rules are whole numbers of at least 1. Because of that floor, a time of 5
        // goes down to 1, and the next step up gives 6.
        const int step = key == "time" ? 5 : 1;
        next = std::to_string(std::max(1, std::atoi(now.c_str()) + step * by));
    }
    const std::string why = editor().set(key, next);
    // The editor answers with a reason when it does not take the value, and with an empty string
    // otherwise. The refresh below rereads the rules, so the row shows what the editor holds.
    if (!why.empty())
        status(why);
    refresh();
}

// A named level keeps its name. An unnamed one gets the lowest free number, so with level-1 and
// level-3 in the folder it becomes level-2 and overwrites neither.
std::string UIEditor::saveName() const
{
    if (!editor().name().empty())
        return editor().name();
    const auto taken = CustomLevel::list(CustomLevel::folder());
    for (int n = 1;; ++n) {
        const std::string name = "level-" + std::to_string(n);
        if (std::find(taken.begin(), taken.end(), name) == taken.end())
            return name;
    }
}

void UIEditor::save()
{
    click();
    const std::string name = saveName();
    const std::string why = editor().save(CustomLevel::folder(), name);
    status(why.empty() ? UIKit::format(text(TextId::EDITOR_SAVED), name) : why);
    refresh();
}

void UIEditor::test()
{
    click();
    const std::string name = saveName();
    // A failed save ends the test here, since what is played is loaded from the folder by name.
    if (std::string why = editor().save(CustomLevel::folder(), name); !why.empty()) {
        status(why);
        return;
    }
    // The level plays on this board as a stage level; its end leads home as a stage's does.
    std::string why;
    if (!UIGameFlow::startCustom(CustomLevel::folder(), name, &why))
        status(why);
}

void UIEditor::prove()
{
    click();
    const std::string name = saveName();
    if (std::string why = editor().save(CustomLevel::folder(), name); !why.empty()) {
        status(why);
        return;
    }
    LevelEditor::Prover& prover = LevelEditor::prover();
    // The prover is a callable that may be unset; then the level has been saved and nothing more
    // happens.
    if (!prover)
        return;
    bool proved = false;
    const std::string how = prover(editor(), CustomLevel::folder(), proved);
    if (proved) {
        // The prover hands back only a text and a flag, so the ball count is read from the level's
        // files. It shows as 0 when no proof can be read.
        auto files = CustomLevel::read(CustomLevel::folder(), name, nullptr);
        const auto proof = files ? files->proof() : std::nullopt;
        status(UIKit::format(text(TextId::EDITOR_PROVED), UIKit::number(proof ? proof->balls : 0)));
    } else {
        // "not proved: the bot did not clear it; it could not reach CAN at (...)": the reason.
        std::size_t from = how.find("; ");
        // Skips the two characters of the separator. The text after the first "; " is preferred,
        // then the text after the first ": ", and with neither the whole line is used. The example
        // above is cut to "it could not reach CAN at (...)".
        from = from != std::string::npos ? from + 2 : how.find(": ") != std::string::npos ? how.find(": ") + 2 : 0;
        status(UIKit::format(text(TextId::EDITOR_NOT_PROVED), how.substr(from)));
    }
    editor().show();
    refresh();
}

void UIEditor::status(const std::string& line)
{
    if (_status)
        _status->setText(line);
}

// Redraws from the editor's state and may be called at any time after build(). It also repairs
// what depends on that state: the picked index and the row-to-rule table.
void UIEditor::refresh()
{
    const LevelEditor& e = editor();
    if (_title)
        _title->setText(e.name().empty() ? text(TextId::EDITOR_TITLE) : e.name());
    const auto palette = LevelEditor::palette();
    for (int i = 0; i < PALETTE_PAGE; ++i) {
        Button* b = _palette[static_cast<std::size_t>(i)].get();
        if (!b)
            continue;
        const std::size_t k = static_cast<std::size_t>(_page * PALETTE_PAGE + i);
        // Slots past the last kind are hidden and then skipped, which keeps the index into the
        // palette in range.
        b->gameObject().setActive(k < palette.size());
        if (k >= palette.size())
            continue;
        if (Text* t = b->gameObject().getComponentInChildren<Text>())
            t->setText(palette[k].name);
        UIKit::tint(b->targetGraphic(), palette[k].type == _kind ? UIKit::GREEN : UIKit::ACCENT);
    }
    // The list can shrink through a removal, an undo or a redo, and an index past its end would no
    // longer name a piece.
    if (_selected >= static_cast<int>(e.document().objects.size()))
        _selected = -1;
    const auto rules = e.rules();
    // Rebuilt along with the rows, so that stepRule() finds under a row's number the rule it
    // displays.
    _ruleKeys.clear();
    for (int i = 0; i < RULE_ROWS; ++i) {
        GameObject* row = _ruleRows[static_cast<std::size_t>(i)].get();
        if (!row)
            continue;
        // Rows without a rule are hidden; rules beyond RULE_ROWS get no row.
        const bool shown = i < static_cast<int>(rules.size());
        row->setActive(shown);
        if (!shown)
            continue;
        const auto& [key, value] = rules[static_cast<std::size_t>(i)];
        _ruleKeys.push_back(key);
        auto caption = ruleCaptions().find(key);
        _ruleNames[static_cast<std::size_t>(i)]->setText(caption == ruleCaptions().end() ? key : text(caption->second));
        _ruleValues[static_cast<std::size_t>(i)]->setText(value);
    }
}

namespace {
const ScreenTemplate registered{UIScreens::SCREEN_EDITOR, UIEditor::build};
}
