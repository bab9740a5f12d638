/*
 * Shows the wait for an opponent as a slot machine, then starts the match. build() lays out the
 * widgets, and onEnable() fills them and starts the setRandomFlag() routine. The routine spins
 * until GameManager's isMatching is raised, lands on the opponent's flag, takes the stake and
 * hands over to startPlay(). The cancel button and the back key share matchCancel(), which relies
 * on isMatching and _revealing to tell whether a match has to be taken down, so the order in which
 * the routine changes them matters.
 */
#include "online/MatchPopup.h"

#include <algorithm>

#include "core/AccessSettings.h"
#include "core/BallManager.h"
#include "core/Computer.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "core/MultiBoard.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/RectMask.h"
#include "online/MatchDriver.h"
#include "online/UIMultiPopup.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdMatch.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {
constexpr float CELL = 200.0f; // the flag window's height, one cell of the strip
} // namespace

GameObject* MatchPopup::build()
{
    auto* view = open<MatchPopup>(UIScreens::POPUP_MATCH);
    GameObject* root = &view->gameObject();

    Image* panel = view->panel({0.0f, 0.0f}, {640.0f, 720.0f});
    Transform* body = &panel->transform();
    Image* ribbon = UIKit::frame("ImgTitle", body, "ribbon");
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 40.0f}, {560.0f, 120.0f});
    Text* title = UIKit::label("Title", &ribbon->transform(), TextId::MATCH_SEARCHING, 38, UIKit::WHITE);
    ui::stretch(title->gameObject());

    Image* mine = UIKit::picture("ImgMyFlag", body, "");
    UIKit::place(*mine, {0.5f, 0.5f}, {-170.0f, 60.0f}, {CELL, CELL});
    view->_myFlag = mine;
    Text* myName = UIKit::label("TxtMyName", body, 0, 34, UIKit::INK);
    UIKit::place(*myName, {0.5f, 0.5f}, {-170.0f, -80.0f}, {240.0f, 56.0f});
    view->_myName = myName;
    Text* vs = UIKit::label("TxtVs", body, TextId::MATCH_VS, 64, UIKit::ACCENT);
    UIKit::place(*vs, {0.5f, 0.5f}, {0.0f, 60.0f}, {120.0f, 90.0f});

    // The slot window: two cells, one in view and the next sliding down into it.
    Image* window = UIKit::frame("FlagWindow", body, "hud_box");
    UIKit::place(*window, {0.5f, 0.5f}, {170.0f, 60.0f}, {CELL + 20.0f, CELL + 20.0f});
    GameObject* strip = UIKit::object("FlagStrip", &window->transform());
    // The strip is exactly one cell in size, 200 by 200, so its mask shows one cell's worth of the
    // two. The window around it is 220, which leaves a border of 10 on each side.
    UIKit::place(*strip->getComponent<RectTransform>(), {0.5f, 0.5f}, {0.0f, 0.0f}, {CELL, CELL});
    strip->addComponent<RectMask>();
    for (int i = 0; i < 2; ++i) {
        Image* cell = UIKit::picture("ImgEnemyFlag" + std::to_string(i), &strip->transform(), "");
        UIKit::place(*cell, {0.5f, 0.5f}, {0.0f, CELL * static_cast<float>(i)}, {CELL, CELL});
        view->_enemyFlag[static_cast<std::size_t>(i)] = cell;
    }
    Text* enemyName = UIKit::label("TxtEnemyName", body, 0, 34, UIKit::INK);
    UIKit::place(*enemyName, {0.5f, 0.5f}, {170.0f, -80.0f}, {240.0f, 56.0f});
    view->_enemyName = enemyName;

    Text* stake = UIKit::label("TxtStake", body, 0, 34, UIKit::INK);
    UIKit::place(*stake, {0.5f, 0.0f}, {0.0f, 170.0f}, {560.0f, 56.0f});
    view->_txtStake = stake;

    Button* cancel = UIKit::button("BtnCancel", body, TextId::CANCEL, UIKit::GREY);
    UIKit::place(*cancel, {0.5f, 0.0f}, {0.0f, 40.0f}, {300.0f, 96.0f});
    view->_imgCancel = static_cast<Image*>(cancel->targetGraphic());
    cancel->onClick().subscribe(*view, [view] { view->matchCancel(); });
    return root;
}

void MatchPopup::awake()
{
    Vk::MatchDriver::Instance();
    if (GameManager::Instance().myLanguage() == "ja" && _imgCancel && _sprCancelJa) {
        _imgCancel->setSprite(_sprCancelJa);
        _imgCancel->setNativeSize();
    }
}

std::string MatchPopup::randomDecoy() const
{
    // Both bounds can be drawn, hence the size less one: ten flags give an index from 0 to 9.
    return flagList[static_cast<std::size_t>(Random::range(0, static_cast<int>(flagList.size()) - 1))];
}

void MatchPopup::onEnable()
{
    _revealing = false;
    GameManager& gm = GameManager::Instance();
    if (_myFlag)
        _myFlag->setSprite(UIKit::flag(gm.myNational()));
    if (_enemyFlag[0])
        _enemyFlag[0]->setSprite(UIKit::flag("none"));
    if (_enemyFlag[1])
        _enemyFlag[1]->setSprite(UIKit::flag(randomDecoy()));
    if (_enemyName)
        _enemyName->setText(UIKit::sideName({}, false));
    if (_myName)
        _myName->setText(UIKit::sideName(gm.myName(), true));
    if (_txtStake) {
        Game* game = Game::Instance();
        _txtStake->setText(XmlLocalization::GetValue(TextId::MATCH_STAKE) + ": " +
                           UIMultiPopup::formatPrice(game ? game->bettingPrice : 0));
    }
    startRoutine(setRandomFlag());
}

// The flag must not outlive the popup: left set, it would stop the next opening's spin at its
// first full cell, on whatever opponent GameManager still names.
void MatchPopup::onDisable() { GameManager::Instance().isMatching = false; }

void MatchPopup::spinStep()
{
    duration += Time::deltaTime();
    // At 4 cells per second, 0.1 s gives 0.4 of a cell, and 0.25 s or more gives 1. The clamp
    // keeps a long frame from pushing the strip past the next cell.
    percent = std::clamp(duration * STEP_SPEED, 0.0f, 1.0f);
    placeCells();
}

void MatchPopup::placeCells()
{
    for (std::size_t i = 0; i < _enemyFlag.size(); ++i) {
        Image* cell = _enemyFlag[i].get();
        if (!cell)
            continue;
        RectTransform* rt = cell->getComponent<RectTransform>();
        const float h = rt->sizeDelta().y;
        // Only y is worked out; x stays as laid out. With h = 200 and percent = 0.25, cell 0
        // stands at -50 and cell 1 at 150; at percent = 1 cell 1 has reached 0, the middle of the
        // window.
        pos = rt->anchoredPosition();
        pos.y = static_cast<float>(i) * h - h * percent;
        rt->setAnchoredPosition(pos);
    }
}

Routine MatchPopup::setRandomFlag()
{
    percent = duration = 0.0f;
    pos = glm::vec2(0.0f);
    isRandomFinish = false;
    GameManager& gm = GameManager::Instance();
    if (AccessSettings::reducedMotion()) {
        // No spinning strip: the empty flag stands until an opponent is set up, then theirs.
        placeCells();
        while (!gm.isMatching)
            co_await nextFrame();
        if (_enemyFlag[0])
            _enemyFlag[0]->setSprite(UIKit::flag(gm.enemyNational()));
        // With isMatching and isRandomFinish both set, the spinning loop below is skipped, and the
        // closing slide is skipped by its own test.
        isRandomFinish = true;
    }
    while (!(gm.isMatching && isRandomFinish)) {
        spinStep();
        if (percent >= 1.0f) {
            duration = 0.0f;
            // The picture that has just come into view moves to cell 0 before the strip jumps back
            // to percent 0, so the jump can't be seen. Cell 1 is then out of view and free to take
            // the next flag.
            if (_enemyFlag[0] && _enemyFlag[1])
                _enemyFlag[0]->setSprite(_enemyFlag[1]->sprite());
            percent = 0.0f;
            placeCells();
            if (gm.isMatching) {
                // Cell 1 gets the opponent's flag while it is still above the window. The loop
                // then ends after one more frame, and the closing slide below brings the flag in.
                isRandomFinish = true;
                if (_enemyFlag[1])
                    _enemyFlag[1]->setSprite(UIKit::flag(gm.enemyNational()));
            } else if (_enemyFlag[1]) {
                _enemyFlag[1]->setSprite(UIKit::flag(randomDecoy()));
            }
        }
        co_await nextFrame();
    }
    gm.isMatching = false;
    percent = duration = 0.0f;
    while (percent < 1.0f && !AccessSettings::reducedMotion()) {
        co_await nextFrame();
        spinStep();
    }
    if (_enemyName)
        _enemyName->setText(UIKit::sideName(gm.enemyName(), false));
    // The stake is taken as the match starts: a cancel during the reveal costs nothing.
    _revealing = true;
    // _revealing stays set through this wait, so matchCancel() still knows of a match to take down
    // although isMatching was cleared above.
    co_await waitSeconds(SHOW_ENEMY_SECONDS);
    _revealing = false;
    if (Game* game = Game::Instance()) {
        PlayerInfo& player = PlayerInfo::Instance();
        player.setGold(player.gold() - game->bettingPrice);
    }
    startPlay();
}

void MatchPopup::startPlay()
{
    Game* game = Game::Instance();
    if (game) {
        game->setPlayTime(0.0f);
        if (MultiBoard* board = game->multiPanel())
            board->setRandomNumber();
        const Computer* computer = game->computer();
        // The computer's level sets the wind range in a match against a person too; without a
        // computer it is level 0. The range gives the strength and the coin toss after it the
        // side: a range of 1 to 3 yields a wind within 1 to 3 or within -3 to -1.
        UIMultiPopup::windRange(computer ? computer->_level : 0, minWind, maxWind);
        wind = Random::range(minWind, maxWind);
        if (Random::range(0, 1) == 1)
            wind = -wind;
        game->session().setWind(wind);
    }
    UIManager& ui = UIManager::Instance();
    ui.closeAllPopup();
    ui.switchScreen(UIScreens::SCREEN_INGAME, 0);
}

void MatchPopup::matchCancel()
{
    click();
    Adapter::Instance().send(MESSAGE::MATCH_CANCEL);
    // A match already set up (an opponent found, or the computer) is taken down again, so no
    // board is left behind the menu waiting to be played.
    GameManager& gm = GameManager::Instance();
    if (gm.isMatching || _revealing) {
        if (Game* game = Game::Instance())
            game->resetData(false);
        if (LevelLoader* map = LevelLoader::Instance())
            map->clearObstacle();
        if (BallManager* balls = BallManager::Instance())
            balls->reset(false);
        // Out of the match's mode too: the room's late "left" must not hand a game to the computer.
        gm.gameMode = GameManager::STAGE;
        gm.isComputer = false;
        gm.isMatching = false;
    }
    _revealing = false;
    closeWithoutSound();
}

bool MatchPopup::backkey()
{
    matchCancel();
    // Once more: the stake picker beneath goes too, back to the main menu.
    UIManager::Instance().closePopup();
    return true;
}

namespace {
// A static object, constructed at start-up, that pairs the screen id with build(); build() passes
// the same id to open().
const PopupTemplate registered{UIScreens::POPUP_MATCH, MatchPopup::build};
} // namespace
