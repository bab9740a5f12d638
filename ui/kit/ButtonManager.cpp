/*
 * Builds a level button once and repaints it for whichever level its recycled row assigns. The
 * repaint compares the level number with the player's cleared level and the stage limit, and from
 * that derives lock, highlight, stars and connector. The row then supplies the offset to the
 * previous level, along which the connector's dots are spread. A press either starts the level or,
 * when it is locked, explains why with a toast and a shake; a second small button plays the stored
 * best game.
 */
#include "ui/kit/ButtonManager.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/AccessSettings.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "core/LevelFile.h"
#include "core/Palette.h"
#include "core/ReplayKeeper.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/screens/UIGameFlow.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "ui/kit/UIKit.h"
#include "ui/kit/UIToast.h"
#include "ui/text/TextIdPrompts.h"
#include "ui/text/XmlLocalization.h"
#include "ui/UIScreen.h"

using namespace engine;

namespace {

// The connector's dots: before a level that is open, and the dimmer ones towards locked levels.
const glm::vec4 DOT_LOCKED{1.0f, 1.0f, 1.0f, 0.35f};

} // namespace

int ButtonManager::fontSizeFor(int number)
{
    if (number < 100)
        return FONT_SMALL_NUMBER;
    return number < 1000 ? FONT_HUNDREDS : FONT_THOUSANDS;
}

// Level 1 has nothing before it and levels past the limit are not shown, so neither gets a
// connector. The every-fifth case is tested before mirroring and therefore wins: levels 6, 11 and
// 16 use it in either kind of row.
ButtonManager::GuideLine ButtonManager::guideLineFor(int number, int maxStage, bool mirrored)
{
    if (number < 2 || number > maxStage)
        return GUIDE_NONE;
    if ((number - 1) % 5 == 0)
        return GUIDE_FIFTH;
    return mirrored ? GUIDE_MIRRORED : GUIDE_STRAIGHT;
}

bool ButtonManager::isHardLevel(int number)
{
    static std::string root;
    static std::vector<std::int8_t> known; // -1 not read yet
    // Answers belong to one content folder, so a change of folder drops them all.
    if (root != engine::Application::contentRoot()) {
        root = engine::Application::contentRoot();
        known.clear();
    }
    if (number < 1)
        return false;
    // The vector is indexed by the level number itself, leaving slot 0 unused. It must grow before
    // the reference below is taken, as resizing could move the elements.
    if (known.size() <= static_cast<std::size_t>(number))
        known.resize(static_cast<std::size_t>(number) + 1, -1);
    std::int8_t& hard = known[static_cast<std::size_t>(number)];
    if (hard < 0) {
        auto bytes = engine::Resources::loadBytes(LevelLoader::hardName(number), engine::ReadLimit::LEVEL);
        // A level without a hard file is stored as 0 as well, so a missing file is looked up only
        // once.
        hard = bytes && LevelFile::isHard(*bytes) ? 1 : 0;
    }
    return hard == 1;
}

ButtonManager* ButtonManager::build(Transform* row)
{
    GameObject* root = UIKit::object("Level", row);
    auto* rt = root->getComponent<RectTransform>();
    rt->setSizeDelta(glm::vec2(SIZE));
    auto* view = root->addComponent<ButtonManager>();
    // The order must match the GuideLine values, which are used as indexes into this array.
    view->_sprGuideLine = {glm::vec4(1.0f, 1.0f, 1.0f, 0.9f), glm::vec4(1.0f, 1.0f, 1.0f, 0.9f),
                           glm::vec4(1.0f, 0.82f, 0.25f, 1.0f)};

    // The connector first, so the buttons it joins lie over its ends.
    GameObject* guide = UIKit::object("GuideLine", &root->transform());
    ui::stretch(*guide);
    for (int i = 0; i < DOTS; ++i) {
        Image* dot = UIKit::picture("Dot", &guide->transform(), "circle");
        UIKit::place(*dot, {0.5f, 0.5f}, {0.0f, 0.0f}, {18.0f, 18.0f});
        view->_dots[static_cast<std::size_t>(i)] = dot;
    }
    view->_guideLine = guide;

    Image* select = UIKit::picture("Select", &root->transform(), "stage_ring");
    UIKit::place(*select, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(SIZE * 1.45f));
    view->_select = &select->gameObject();

    Image* face = UIKit::picture("Face", &root->transform(), "stage_open");
    ui::stretch(face->gameObject());
    // The face takes the presses for the button, so it has to be a raycast target.
    face->setRaycastTarget(true);
    view->_buttonImage = face;
    view->_spriteOpen = UIKit::sprite("stage_open");
    view->_spriteLock = UIKit::sprite("stage_lock");
    auto* button = root->addComponent<Button>();
    button->setTargetGraphic(face);
    button->onClick().subscribe(*view, [view] { view->startGame(); });
    view->_button = button;

    Text* number = UIKit::label("TxtNumber", &root->transform(), 0, FONT_SMALL_NUMBER, Palette::current().levelOpen);
    number->setAlignment(Text::Anchor::MIDDLE_CENTER);
    number->setWrap(false);
    UIKit::place(*number, {0.5f, 0.5f}, {0.0f, 4.0f}, {SIZE, 70.0f});
    view->_stageNumber = number;

    Image* lock = UIKit::picture("Lock", &root->transform(), "icon_lock");
    UIKit::place(*lock, {0.5f, 0.0f}, {0.0f, -6.0f}, {46.0f, 46.0f});
    view->_lockIcon = &lock->gameObject();

    view->_sprStarOn = UIKit::sprite("star_on");
    view->_sprStarOff = UIKit::sprite("star_off");
    for (int i = 0; i < 3; ++i) {
        Image* star = UIKit::picture("Star", &root->transform(), "star_off");
        // A little arc under the button, the middle star lowest.
        UIKit::place(*star, {0.5f, 0.0f}, {(i - 1) * 38.0f, i == 1 ? -18.0f : -8.0f}, {42.0f, 42.0f});
        view->_stars[static_cast<std::size_t>(i)] = star;
    }

    Image* hard = UIKit::frame("Hard", &root->transform(), "hud_box_hard");
    UIKit::place(*hard, {1.0f, 1.0f}, {8.0f, 10.0f}, {84.0f, 36.0f});
    Text* hardText = UIKit::label("Txt", &hard->transform(), TextId::STAGE_HARD, FONT_HARD, UIKit::WHITE);
    hardText->setAlignment(Text::Anchor::MIDDLE_CENTER);
    hardText->setWrap(false);
    ui::stretch(hardText->gameObject());
    view->_hardMode = &hard->gameObject();

    // The level's best game, kept as a replay, to watch; shown on the levels that have one.
    Button* watch = UIKit::button("BtnWatch", &root->transform(), 0, UIKit::WHITE, {});
    static_cast<Image*>(watch->targetGraphic())->setSprite(UIKit::sprite("circle_button"));
    UIKit::place(*watch, {0.0f, 1.0f}, {-6.0f, 10.0f}, {50.0f, 50.0f});
    Image* watchIcon = UIKit::picture("Icon", &watch->transform(), "icon_video");
    UIKit::place(*watchIcon, {0.5f, 0.5f}, {0.0f, 0.0f}, {34.0f, 34.0f});
    watch->onClick().subscribe(*view, [view] { view->watchBest(); });
    view->_watch = &watch->gameObject();

    Image* focus = UIKit::picture("Focus", &root->transform(), "stage_focus");
    UIKit::place(*focus, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(SIZE * 1.2f));
    view->_focus = &focus->gameObject();
    // Stays hidden until setFocus() asks for it; setButton() leaves it alone.
    focus->gameObject().setActive(false);
    return view;
}

// Every part that depends on the level has to be set here, in both directions, because the button
// may have shown a different level a moment ago. With 7 levels cleared, 1 to 7 show stars, 8 is
// open and highlighted, and 9 onwards are locked.
void ButtonManager::setButton(int number, int maxStage, bool isRevsrse)
{
    _number = number;
    gameObject().setName("Level" + std::to_string(number));
    PlayerInfo& player = PlayerInfo::Instance();
    const int clear = player.clearLevel();
    if (_stageNumber) {
        _stageNumber->setText(UIKit::number(number));
        _stageNumber->setFontSize(fontSizeFor(number));
    }
    UIKit::setShown(_hardMode.get(), isHardLevel(number));
    UIKit::setShown(_select.get(), number == clear + 1);
    // A row can reach past the last level; its surplus buttons are switched off rather than
    // removed, so they can return when the row is renumbered.
    gameObject().setActive(number >= 1 && number <= maxStage);

    _guideKind = guideLineFor(number, maxStage, isRevsrse);
    UIKit::setShown(_guideLine.get(), _guideKind != GUIDE_NONE);

    _locked = number > clear + 1;
    // A locked level still takes the press, to say why it does not start.
    if (_button)
        _button->setInteractable(true);
    if (_buttonImage)
        _buttonImage->setSprite(_locked ? _spriteLock : _spriteOpen);
    const Palette& pal = Palette::current();
    UIKit::tint(_stageNumber.get(), _locked ? pal.levelLocked : pal.levelOpen);
    UIKit::setShown(_lockIcon.get(), _locked);
    // Grades show on the levels played; the next one has its highlight instead.
    const bool played = number <= clear;
    const int grade = played ? player.getClearGrade(number) : 0;
    for (int i = 0; i < 3; ++i) {
        Image* star = _stars[static_cast<std::size_t>(i)].get();
        UIKit::setShown(star, played);
        // A grade of 2 lights the first two stars and leaves the third off.
        if (star && played)
            star->setSprite(i < grade ? _sprStarOn : _sprStarOff);
    }
    UIKit::setShown(_watch.get(), engine::Files::exists(ReplayKeeper::bestPath(number)));
    // Locked wins over the connector's kind. GUIDE_NONE is -1 and must be ruled out before the
    // kind serves as an array index.
    const glm::vec4 dot = _locked ? DOT_LOCKED : _guideKind == GUIDE_NONE ? glm::vec4(1.0f) : _sprGuideLine[static_cast<std::size_t>(_guideKind)];
    for (const auto& d : _dots)
        UIKit::tint(d.get(), dot);
}

void ButtonManager::setGuideLine(float x, float y)
{
    // Dots on the stretch between the two buttons' rims.
    const float length = std::hypot(x, y);
    // Two buttons on the same spot have no direction between them, and the division below would be
    // by zero.
    if (length <= 0.0f)
        return;
    // The button's radius as a share of the distance. For a distance of 210 it is 62 / 210, about
    // 0.295.
    const float rim = SIZE * 0.5f / length;
    for (int i = 0; i < DOTS; ++i) {
        // Spreads the dots evenly between the rims, with a gap at both ends. At a distance of 210
        // the three shares are about 0.40, 0.50 and 0.60.
        const float t = rim + (1.0f - 2.0f * rim) * (i + 1) / (DOTS + 1);
        if (Image* d = _dots[static_cast<std::size_t>(i)].get())
            d->getComponent<RectTransform>()->setAnchoredPosition({x * t, y * t});
    }
}

// Moves only the face image, so the button's place in the row, set by the row itself, is not
// disturbed.
Routine ButtonManager::shake()
{
    auto* face = _buttonImage ? _buttonImage->getComponent<RectTransform>() : nullptr;
    if (!face)
        co_return;
    // Real time: the ladder may lie under a popup that stopped the game.
    constexpr float SECONDS = 0.3f;
    for (float t = 0.0f; t < SECONDS; t += Time::unscaledDeltaTime()) {
        // The swing starts at up to 10 units and fades linearly, reaching zero as the time runs
        // out.
        face->setAnchoredPosition({10.0f * std::sin(t * 60.0f) * (1.0f - t / SECONDS), 0.0f});
        co_await nextFrame();
    }
    // The last frame rarely falls exactly on the end, so the face is put back to its centre
    // explicitly.
    face->setAnchoredPosition({0.0f, 0.0f});
}

void ButtonManager::watchBest()
{
    UIScreen::click(_soundButton);
    ReplayFile best;
    // The replay is loaded at the press; if that fails, nothing follows the click sound.
    if (ReplayKeeper::best(_number, best))
        UIGameFlow::watchReplay(best);
}

void ButtonManager::setFocus(bool focus) { UIKit::setShown(_focus.get(), focus); }

void ButtonManager::startGame()
{
    if (_locked) {
        UIScreen::click(_soundButton);
        // The hint names the next level to beat: with 7 cleared, it is 8, whichever locked level
        // was pressed.
        UIToast::show(UIKit::format(XmlLocalization::GetValue(TextId::STAGE_LOCKED_HINT),
                                    UIKit::number(PlayerInfo::Instance().clearLevel() + 1)));
        // A second press replaces the running shake; otherwise two routines would write the same
        // position each frame.
        stopRoutine(_shake);
        if (!AccessSettings::reducedMotion())
            _shake = startRoutine(shake());
        return;
    }
    UIScreen::click(_soundButton);
    UIGameFlow::startStage(_number);
}
