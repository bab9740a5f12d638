#include "ui/screens/UIIngame.h"

#include <algorithm>
#include <cmath>

#include "core/AccessSettings.h"
#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/AdvertManager.h"
#include "ui/text/TextId.h"
#include "ui/screens/UIChallenge.h"
#include "ui/kit/SoundCaption.h"
#include "ui/kit/ItemCounter.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/screens/UIMulti.h"
#include "core/UIScreens.h"
#include "ui/screens/UIStage.h"
#include "ui/kit/UIToast.h"
#include "ui/screens/UITwoplayer.h"
#include "ui/services/AdOverlay.h"
#include "ui/kit/UISafearea.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {

bool hasPopup(const char* name) { return Templates::has(std::string(UIManager::POPUP_FOLDER) + "/" + name); }

// Opens a popup of a later part of the game only once its template exists; until then the game
// goes on without it rather than logging a missing view at every start.
bool openIfBuilt(const char* name)
{
    if (!hasPopup(name))
        return false;
    UIManager::Instance().showPopup(name, 0, true);
    return true;
}

constexpr float LEVEL_TOP = -22.0f;
constexpr float STILL_ALERT_ALPHA = 0.45f;
constexpr float BANNER_GAP_SAVED = 14.0f;

} // namespace

GameObject* UIIngame::build()
{
    auto* view = open<UIIngame>(UIScreens::SCREEN_INGAME);
    GameObject* root = &view->gameObject();

    // Overlays first, so the counters stay readable over them.
    Image* frost = UIKit::picture("ImgFreeze", &root->transform(), "frost");
    ui::stretch(frost->gameObject());
    view->_imgFreeze = frost;
    Image* alert = UIKit::picture("ImgAlert", &root->transform(), "alert");
    ui::stretch(alert->gameObject());
    view->_imgAlert = alert;

    view->_stageUI = UIStage::build(&root->transform());
    view->_challengeUI = UIChallenge::build(&root->transform());
    view->_twoplayerUI = UITwoplayer::build(&root->transform());
    view->_multi = UIMulti::build(&root->transform());

    Text* level = UIKit::label("TxtLevel", &root->transform(), 0, 30, UIKit::WHITE);
    UIKit::place(*level, {0.5f, 1.0f}, {0.0f, LEVEL_TOP}, {400.0f, 44.0f});
    view->_txtLevel = level;

    Button* pause = UIKit::button("BtnPause", &root->transform(), 0, UIKit::WHITE);
    static_cast<Image*>(pause->targetGraphic())->setSprite(UIKit::sprite("item_button"));
    static_cast<Image*>(pause->targetGraphic())->setType(Image::Type::SIMPLE);
    UIKit::place(*pause, {0.0f, 1.0f}, {14.0f, -14.0f}, {64.0f, 64.0f});
    Image* icon = UIKit::picture("Icon", &pause->transform(), "icon_pause");
    UIKit::place(*icon, {0.5f, 0.5f}, {0.0f, 0.0f}, {40.0f, 40.0f});
    pause->onClick().subscribe(*view, [view] { view->pause(); });
    view->_btnPause = pause;

    view->_soundGameStart = SoundManager::clip("Sound/GameStart");
    view->_soundAlertMulti = SoundManager::clip("Sound/AlertMulti");
    view->_soundAlertStage = SoundManager::clip("Sound/AlertStage");
    SoundCaption::build(&root->transform());
    return root;
}

std::string UIIngame::levelCaption(int level, bool hard)
{
    return UIKit::format(XmlLocalization::GetValue(TextId::HUD_LEVEL_CAPTION), UIKit::number(level),
                         hard ? XmlLocalization::GetValue(TextId::STAGE_HARD) : std::string());
}

void UIIngame::onEnable() { activate(); }

void UIIngame::activate()
{
    GameManager& gm = GameManager::Instance();
    Adapter& adapter = Adapter::Instance();
    static const char* const SCREENS[] = {"Stage", "Challenge", "TwoPlayer", "Multi"};
    adapter.send(MESSAGE::ANALYTICS_SCREEN, std::string(SCREENS[gm.gameMode & 3]));

    Game* game = Game::Instance();
    if (game) {
        game->session().setFireball(false);
        game->session().setFreeze(false);
        if (BallManager* balls = game->ballManager()) {
            balls->setFireballEffect(0, false);
            balls->setFireballEffect(1, false);
        }
    }
    const bool twoSided = gm.gameMode == GameManager::TWO_PLAYER || gm.gameMode == GameManager::MULTI;
    adapter.send(twoSided ? MESSAGE::HIDE_ADMOB_BANNER : MESSAGE::SHOW_ADMOB_BANNER);
    if (game)
        game->isIngame = true;
    ++gm.gamePlayCount;

    const int level = PlayerInfo::Instance().level;
    LevelLoader* map = LevelLoader::Instance();
    // A two-sided game has no level of the ladder: the caption names the mode.
    if (_txtLevel)
        _txtLevel->setText(gm.gameMode == GameManager::TWO_PLAYER ? XmlLocalization::GetValue(TextId::MENU_TWO_PLAYER)
                           : gm.gameMode == GameManager::MULTI    ? XmlLocalization::GetValue(TextId::MENU_MULTI)
                           : map && !map->customName().empty()
                               ? UIKit::format("{0} {1}", map->customName(),
                                               map->_isHardMode ? XmlLocalization::GetValue(TextId::STAGE_HARD) : std::string())
                               : levelCaption(level, map && map->isHardmode(level)));

    UIMode* panels[] = {_stageUI.get(), _challengeUI.get(), _twoplayerUI.get(), _multi.get()};
    for (int i = 0; i < 4; ++i) {
        if (panels[i])
            panels[i]->gameObject().setActive(i == static_cast<int>(gm.gameMode));
    }

    if (twoSided) {
        SoundManager::PlaySound(_soundGameStart);
        openIfBuilt(UIScreens::POPUP_TURN_ALERT);
    } else if (gm.gameMode == GameManager::STAGE) {
        if (gm.displayMissionInfo == level) {
            SoundManager::PlaySound(_soundGameStart);
        } else {
            gm.displayMissionInfo = level;
            // The mission popup plays its own sound and the jingle as it closes.
            if (!openIfBuilt(UIScreens::POPUP_MISSION))
                SoundManager::PlaySound(_soundGameStart);
        }
    }

    refreshPause();
    UIKit::setShown(_imgAlert.get(), false);
    UIKit::setShown(_imgFreeze.get(), false);
    _isAlertSound = false;
    _isFreezeEffect = false;
}

void UIIngame::refreshPause()
{
    // Pause cannot act in an online match (the opponent plays on) nor under a popup such as a
    // lesson: the button is not offered there.
    if (Button* pause = _btnPause.get()) {
        UIKit::setShown(&pause->gameObject(), GameManager::Instance().gameMode != GameManager::MULTI);
        pause->setInteractable(!UIManager::Instance().isAlreadyPopup());
    }
}

bool UIIngame::isAlertTime()
{
    Game* game = Game::Instance();
    if (!game)
        return false;
    const GameManager::GameMode mode = GameManager::Instance().gameMode;
    const bool twoSided = mode == GameManager::TWO_PLAYER || mode == GameManager::MULTI;
    if (twoSided)
        return game->playTime() >= 7.5f;
    if (!game->isInfinityBall)
        return false;
    return game->playTime() > static_cast<float>(game->limit()) * 0.75f;
}

float UIIngame::alertAlpha(float playTime)
{
    const float f = playTime - std::floor(playTime);
    return f < 0.5f ? 2.0f * f : 2.0f * (1.0f - f);
}

// The top of the HUD moves down under a shown banner, the overlays stay over the whole screen.
void UIIngame::keepClearOfBanner()
{
    // As the overlay draws it: asked for, and its creative arrived.
    const auto& banner = Vk::AdvertManager::Instance().slot(Vk::AdPlacement::BANNER);
    const bool shown = banner.visible && banner.creative.has_value();
    const glm::ivec4 key(shown, engine::Screen::width(), engine::Screen::height(),
                         static_cast<int>(std::lround(engine::Screen::safeInsets().top * 16.0f)));
    if (key == _bannerKey)
        return;
    _bannerKey = key;
    auto* rt = gameObject().getComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas)
        return;
    canvas->layout();
    const float scale = rt->pixelScale().y;
    // The HUD's screen already keeps inside the safe area; only the banner's reach below its top counts.
    const float inset = shown ? UISafearea::topBelowBanner(AdOverlay::bannerBottom(), scale) : 0.0f;
    // Under a banner the counters close up to the caption, so the row stays clear of the top target.
    const float rowInset = std::max(0.0f, inset - BANNER_GAP_SAVED);
    for (UIMode* panel : {_stageUI.get(), _challengeUI.get(), _twoplayerUI.get(), _multi.get()})
        if (panel)
            panel->getComponent<RectTransform>()->setOffsetMax({0.0f, -rowInset});
    if (_txtLevel)
        _txtLevel->getComponent<RectTransform>()->setAnchoredPosition({0.0f, LEVEL_TOP - inset});
    if (_btnPause)
        _btnPause->gameObject().getComponent<RectTransform>()->setAnchoredPosition({14.0f, -14.0f - inset});
}

// A view that fills the screen does not grow with the UI scale; its corner buttons do, from their
// corners, so a finger finds them.
void UIIngame::growCornerButtons()
{
    const float grow = std::max(1.0f, UISafearea::uiScale());
    std::vector<Transform*> corners;
    if (_btnPause)
        corners.push_back(&_btnPause->gameObject().transform());
    for (ItemCounter* item : gameObject().getComponentsInChildren<ItemCounter>(true))
        corners.push_back(&item->gameObject().transform());
    for (Transform* t : corners)
        if (t->localScale() != glm::vec3(grow, grow, 1.0f))
            t->setLocalScale({grow, grow, 1.0f});
}

void UIIngame::update()
{
    keepClearOfBanner();
    growCornerButtons();
    Game* game = Game::Instance();
    if (!game)
        return;
    const GameManager::GameMode mode = GameManager::Instance().gameMode;
    const bool twoSided = mode == GameManager::TWO_PLAYER || mode == GameManager::MULTI;
    refreshPause();
    if (game->isInfinityBall || twoSided) {
        if (isAlertTime()) {
            if (!_isAlertSound) {
                SoundManager::PlaySound(twoSided ? _soundAlertMulti : _soundAlertStage);
                _isAlertSound = true;
            }
            UIKit::setShown(_imgAlert.get(), true);
            // Without flashes the edge stays lit, still, for as long as the alert lasts.
            const float alpha = AccessSettings::reducedMotion() ? STILL_ALERT_ALPHA : alertAlpha(game->playTime());
            _imgAlert->setColor({1.0f, 1.0f, 1.0f, alpha});
        } else {
            UIKit::setShown(_imgAlert.get(), false);
            _isAlertSound = false;
        }
    }
    // The frost over the whole screen is a flash of its own; without it the item button's state
    // and the wind's stop sign still say the freeze works.
    if (game->session().isFreeze() && !_isFreezeEffect && !AccessSettings::reducedMotion()) {
        _isFreezeEffect = true;
        startRoutine(frost());
    }
}

Routine UIIngame::frost()
{
    Image* img = _imgFreeze.get();
    if (img) {
        img->setColor(UIKit::WHITE);
        img->gameObject().setActive(true);
    }
    float t = 0.0f;
    for (Game* game = Game::Instance(); t < Game::FREEZE_SECONDS && game && game->session().isFreeze(); game = Game::Instance()) {
        co_await nextFrame();
        t += Time::deltaTime();
        if (img)
            img->setColor({1.0f, 1.0f, 1.0f, 1.0f - t / Game::FREEZE_SECONDS});
    }
    UIKit::setShown(_imgFreeze.get(), false);
    _isFreezeEffect = false;
}

void UIIngame::pause()
{
    if (GameManager::Instance().gameMode == GameManager::MULTI || UIManager::Instance().isAlreadyPopup())
        return;
    click();
    UIManager::Instance().showPopup(UIScreens::POPUP_PAUSE, 0, true);
}

void UIIngame::applicationPause()
{
    UIManager& ui = UIManager::Instance();
    if (auto* ingame = dynamic_cast<UIIngame*>(ui.topScreen()); ingame && ingame->gameObject().activeInHierarchy())
        ingame->pause();
}

bool UIIngame::backkey()
{
    pause();
    return true;
}

void UIIngame::itemFireball()
{
    if (Game* game = Game::Instance())
        game->itemFireball();
}

void UIIngame::itemFreeze()
{
    if (Game* game = Game::Instance())
        game->itemFreeze();
}

void UIIngame::reset()
{
    if (Game* game = Game::Instance())
        game->reset();
}

void UIIngame::nextStage()
{
    PlayerInfo::Instance().level += 1;
    reset();
    activate();
}

void UIIngame::prevStage()
{
    PlayerInfo& p = PlayerInfo::Instance();
    p.level = std::max(1, p.level - 1);
    reset();
    activate();
}

namespace {
const ScreenTemplate registered{UIScreens::SCREEN_INGAME, UIIngame::build};
}
