/*
 * Builds the main menu out of widgets in code, then keeps it current while it shows. The build
 * step runs first: it stores references to the widgets that change later and wires the buttons to
 * handlers, which mostly open a popup, switch screen or send a message to the platform adapter.
 * Enabling the screen then sets the advert buttons, title art, daily gift, event badge and
 * counters from the game manager, the game and the saved profile. After that the frame update
 * counts the event down, pulses its badge and catches diamond changes that were not announced.
 */
#include "ui/screens/UIMain.h"

#include <cstdio>

#include "core/Game.h"
#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Templates.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/MoreManager.h"
#include "ui/services/RewardAd.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdEditor.h"
#include "ui/text/TextIdMenus.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/kit/UIToast.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {

// Colours shared by the controls below. The badge fades between the normal tint, which leaves its
// picture unchanged, and the impact tint, which halves green and blue so that it looks reddish.
const glm::vec4 PURPLE{0.58f, 0.36f, 0.85f, 1.0f};
const glm::vec4 BADGE_NORMAL{1.0f};
const glm::vec4 BADGE_IMPACT{1.0f, 0.5f, 0.5f, 1.0f};
// Length of one fade, in one direction. There and back takes two of them, so the badge beats about
// once a second.
constexpr float PULSE_SECONDS = 0.5f;

// Keeps a caption centred on a single line. Wrapping is off, so a long translation gets smaller
// instead of breaking into a second line that would leave its box.
Text* centred(Text* t)
{
    t->setAlignment(Text::Anchor::MIDDLE_CENTER);
    t->setWrap(false);
    t->setShrinkToFit(true); // "Herausforderung" under a tile
    return t;
}

// A round button with an icon, its caption under it.
Button* roundButton(const char* name, Transform* parent, const char* icon, int caption, glm::vec4 color, float size)
{
    // The caller must still place the button itself: `size` only scales the icon and the caption
    // box here. A caption of 0 leaves the text out, as the top bar's buttons do.
    Button* b = ui::createButton(name, parent, {}, color);
    // The cast is unchecked, so it relies on the button's target graphic being an Image.
    auto* face = static_cast<Image*>(b->targetGraphic());
    face->setSprite(UIKit::sprite("circle_button"));
    Image* i = UIKit::picture("Icon", &b->transform(), icon);
    UIKit::place(*i, {0.5f, 0.5f}, {0.0f, 2.0f}, glm::vec2(size * 0.6f));
    if (caption > 0) {
        Text* t = centred(UIKit::label("Caption", &b->transform(), caption, 19, UIKit::WHITE));
        // The caption box is 36 wider than the button. In the bottom bar that makes 96 + 36 = 132,
        // just under the 136 step between buttons, so neighbouring captions do not run into each
        // other.
        UIKit::place(*t, {0.5f, 0.0f}, {0.0f, -26.0f}, {size + 36.0f, 30.0f});
    }
    return b;
}

// A tall tile with a big icon over its caption (the modes).
Button* tile(const char* name, Transform* parent, const char* icon, int caption, glm::vec4 color)
{
    // No caption is handed to the kit's button, because the tile adds its own label at the bottom
    // to leave room for the icon above it.
    Button* b = UIKit::button(name, parent, 0, color);
    Image* i = UIKit::picture("Icon", &b->transform(), icon);
    UIKit::place(*i, {0.5f, 1.0f}, {0.0f, -22.0f}, {110.0f, 110.0f});
    Text* t = centred(UIKit::label("Label", &b->transform(), caption, 28, UIKit::WHITE));
    UIKit::place(*t, {0.5f, 0.0f}, {0.0f, 18.0f}, {200.0f, 56.0f});
    return b;
}

// A counter box of the top bar: icon, number, and a plus when it leads to the shop.
Text* counter(const char* name, Transform* parent, const char* icon, glm::vec2 pos, Button** plus)
{
    // `plus` is both a switch and a result. Pass the address of a pointer to get the shop button
    // and receive it there; pass null for a plain counter with a wider number box. The returned
    // text starts without a number and is filled by refreshCounters().
    Image* box = UIKit::frame(name, parent, "hud_box");
    UIKit::place(*box, {0.5f, 1.0f}, pos, {200.0f, 64.0f});
    Image* i = UIKit::picture("Icon", &box->transform(), icon);
    UIKit::place(*i, {0.0f, 0.5f}, {-6.0f, 0.0f}, {76.0f, 76.0f});
    Text* t = centred(UIKit::label("Txt", &box->transform(), 0, 32, UIKit::WHITE));
    // Between the icon and the plus; five or six digits shrink rather than touch either.
    UIKit::place(*t, {0.5f, 0.5f}, {plus ? 15.0f : 35.0f, 0.0f}, {plus ? 86.0f : 126.0f, 56.0f});
    t->setWrap(false);
    t->setShrinkToFit(true);
    if (plus) {
        // The whole box opens the shop, so a finger need not find the small plus.
        Button* b = ui::createButton("BtnShop", &box->transform(), {}, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
        ui::stretch(b->gameObject());
        Image* p = UIKit::picture("Plus", &b->transform(), "circle", UIKit::GREEN);
        UIKit::place(*p, {1.0f, 0.5f}, {4.0f, 0.0f}, {44.0f, 44.0f});
        Text* sign = centred(UIKit::label("Txt", &p->transform(), 0, 36, UIKit::WHITE));
        ui::stretch(sign->gameObject());
        sign->setText("+");
        *plus = b;
    }
    return t;
}

} // namespace

// Creates the view and its whole widget tree, and runs before any handler can. The click lambdas
// hold the raw `view` pointer, so they must not run once the view is gone; the view is also passed
// to each subscribe call as the owner.
GameObject* UIMain::build()
{
    auto* view = open<UIMain>(UIScreens::SCREEN_MAIN);
    GameObject* root = &view->gameObject();
    Transform* r = &root->transform();

    Image* bg = UIKit::picture("Bg", r, "menu_bg");
    ui::stretch(bg->gameObject());
    // The top bar: quit, the two purses, settings.
    GameObject* top = UIKit::object("TopAOS", r);
    UIKit::place(*top->getComponent<RectTransform>(), {0.5f, 1.0f}, {0.0f, 0.0f}, {720.0f, 130.0f});
    // The pivot is moved to the top edge so that the bar hangs down from the top of the screen
    // instead of being centred on it.
    top->getComponent<RectTransform>()->setPivot({0.5f, 1.0f});
    view->_topAOS = top;
    Button* quit = roundButton("BtnQuit", &top->transform(), "icon_door", 0, UIKit::RED, 84.0f);
    UIKit::place(*quit, {0.0f, 1.0f}, {20.0f, -20.0f}, {84.0f, 84.0f});
    quit->onClick().subscribe(*view, [view] { view->showQuitApp(); });
    view->_btnQuit = &quit->gameObject();
    // Filled in by counter(). Handing over its address is what makes the box a shop button, so it
    // is set by the time it is used below.
    Button* goldShop = nullptr;
    view->_txtGold = counter("Gold", &top->transform(), "icon_gold", {-100.0f, -30.0f}, &goldShop);
    // The gold purse opens the shop on its gold tab, the diamond purse on the diamond tab.
    goldShop->gameObject().setName("BtnShopGold");
    goldShop->onClick().subscribe(*view, [view] { view->openPopup(UIScreens::POPUP_SHOP, 1); });
    Button* shop = nullptr;
    view->_txtDiamond = counter("Diamond", &top->transform(), "icon_diamond", {140.0f, -30.0f}, &shop);
    shop->onClick().subscribe(*view, [view] { view->showShopPopup(); });
    Button* setting = roundButton("BtnSetting", &top->transform(), "icon_settings", 0, UIKit::BLUE, 84.0f);
    UIKit::place(*setting, {1.0f, 1.0f}, {-20.0f, -20.0f}, {84.0f, 84.0f});
    setting->onClick().subscribe(*view, [view] { view->showSettingPopup(); });
    // The other phone's top bar is never shown on this build; its advert button stays with it.
    GameObject* topIos = UIKit::object("TopIOS", r);
    ui::stretch(*topIos);
    Button* adIos = UIKit::button("BtnRewardAdIOS", &topIos->transform(), TextId::MENU_FREE_DIAMONDS, UIKit::BLUE, "icon_video");
    UIKit::place(*adIos, {0.5f, 0.5f}, {0.0f, -330.0f}, {420.0f, 92.0f});
    adIos->onClick().subscribe(*view, [view] { view->showRewardAd(); });
    view->_btnRewardAd_IOS = adIos;
    // The click is already wired to showRewardAd() above, so the component is told not to handle
    // it too.
    adIos->gameObject().addComponent<RewardAd>()->_handlesClick = false;
    view->_topIOS = topIos;

    Image* title = UIKit::picture("ImgTitle", r, "title");
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -160.0f}, {620.0f, 200.0f});
    view->_imgTitle = title;
    // The title art for the three languages is fetched once here, so showTitle() can swap it
    // whenever the language changes.
    view->_sprTitleEn = UIKit::sprite("title");
    view->_sprTitleKo = UIKit::sprite("title_ko");
    view->_sprTitleJa = UIKit::sprite("title_ja");

    // The online event's badge, under the title while an event runs.
    Image* badge = UIKit::frame("EventTime", r, "ribbon", UIKit::WHITE);
    UIKit::place(*badge, {0.5f, 1.0f}, {0.0f, -372.0f}, {470.0f, 74.0f});
    Image* online = UIKit::picture("Icon", &badge->transform(), "icon_online");
    UIKit::place(*online, {0.0f, 0.5f}, {44.0f, 2.0f}, {60.0f, 60.0f});
    Text* eventText = centred(UIKit::label("TxtEventTime", &badge->transform(), 0, 28, UIKit::WHITE));
    // Clear of the icon at its left; a long count in some languages shrinks.
    UIKit::place(*eventText, {0.5f, 0.5f}, {52.0f, 0.0f}, {330.0f, 60.0f});
    eventText->setShrinkToFit(true);
    view->_eventTime = badge;
    view->_txtEventTime = eventText;
    // Starts hidden. onEnable() shows it when an event runs, and both the countdown and the pulse
    // return early while it is inactive.
    badge->gameObject().setActive(false);

    // The big way in: the stage ladder.
    Button* play = UIKit::button("BtnStage", r, 0, UIKit::GREEN);
    UIKit::place(*play, {0.5f, 0.5f}, {0.0f, 70.0f}, {500.0f, 170.0f});
    play->onClick().subscribe(*view, [view] { view->showStageSelect(); });
    Image* playIcon = UIKit::picture("Icon", &play->transform(), "icon_play");
    UIKit::place(*playIcon, {0.0f, 0.5f}, {90.0f, 0.0f}, {104.0f, 104.0f});
    Text* playText = centred(UIKit::label("Label", &play->transform(), TextId::MENU_PLAY, 60, UIKit::WHITE));
    UIKit::place(*playText, {0.5f, 0.5f}, {50.0f, 22.0f}, {340.0f, 80.0f});
    Text* next = centred(UIKit::label("TxtNextLevel", &play->transform(), 0, 30, {1.0f, 1.0f, 0.85f, 1.0f}));
    UIKit::place(*next, {0.5f, 0.5f}, {50.0f, -38.0f}, {340.0f, 44.0f});
    // Kept because its text holds the level number, which refreshCounters() writes; the word above
    // it is a fixed caption.
    view->_txtNextLevel = next;

    // The other modes, side by side.
    struct Mode {
        const char* name;
        const char* icon;
        int caption;
        glm::vec4 color;
        // A pointer to the handler, so that one loop can create and wire every tile from the
        // table.
        void (UIMain::*fn)();
    };
    const Mode modes[] = {{"BtnChallenge", "icon_target", TextId::MENU_CHALLENGE, UIKit::ACCENT, &UIMain::startChallenge},
                          {"BtnTwoPlayer", "icon_two_player", TextId::MENU_TWO_PLAYER, UIKit::BLUE, &UIMain::startTwoPlayer},
                          {"BtnMulti", "icon_online", TextId::MENU_MULTI, PURPLE, &UIMain::startMulti}};
    for (int i = 0; i < 3; ++i) {
        const Mode& m = modes[i];
        Button* b = tile(m.name, r, m.icon, m.caption, m.color);
        // The offsets come out as -222, 0 and 222. With tiles 206 wide, that leaves a gap of 16
        // between them.
        UIKit::place(*b, {0.5f, 0.5f}, {(i - 1) * 222.0f, -160.0f}, {206.0f, 210.0f});
        // The handler pointer is copied into the lambda. The table is local to build() and is gone
        // by the time a click arrives, so a reference to `m` would dangle.
        b->onClick().subscribe(*view, [view, fn = m.fn] { (view->*fn)(); });
    }

    Button* ad = UIKit::button("BtnRewardAd", r, TextId::MENU_FREE_DIAMONDS, {0.2f, 0.7f, 0.85f, 1.0f},
                               "icon_video");
    UIKit::place(*ad, {0.5f, 0.5f}, {-100.0f, -330.0f}, {460.0f, 92.0f});
    ad->onClick().subscribe(*view, [view] { view->showRewardAd(); });
    view->_btnRewardAd_AOS = ad;
    // The level editor, beside it.
    Button* create = UIKit::button("BtnCreate", r, TextId::EDITOR_CREATE, UIKit::ACCENT);
    UIKit::place(*create, {0.5f, 0.5f}, {250.0f, -330.0f}, {200.0f, 92.0f});
    create->onClick().subscribe(*view, [view] { view->showCreate(); });
    // Enabled whenever a video has loaded, also while the menu is on screen.
    ad->gameObject().addComponent<RewardAd>()->_handlesClick = false;

    // The bottom bar: game services, leaderboards, achievements, share, more games.
    Image* bottom = UIKit::frame("ImgBottom", r, "hud_box");
    UIKit::place(*bottom, {0.5f, 0.0f}, {0.0f, 16.0f}, {700.0f, 176.0f});
    view->_imgBottom = bottom;
    // Only stored here; showTitle() puts it on the bar when the language is Japanese.
    view->_sprBottomJa = UIKit::sprite("menu_bottom_ja");
    struct Round {
        const char* name;
        const char* icon;
        int caption;
        glm::vec4 color;
        void (UIMain::*fn)();
    };
    const Round rounds[] = {
        {"BtnGoogle", "icon_games", TextId::MENU_GAME_SERVICES, UIKit::GREEN, &UIMain::showGameServicesPopup},
        {"BtnLeader", "icon_crown", TextId::LEADERBOARDS, UIKit::ACCENT, &UIMain::showLeader},
        {"BtnAchi", "icon_trophy", TextId::ACHIEVEMENTS, {0.9f, 0.7f, 0.15f, 1.0f}, &UIMain::showAchi},
        {"BtnShare", "icon_share", TextId::MENU_SHARE, UIKit::BLUE, &UIMain::showShare},
        {"BtnMoreGames", "icon_dice", TextId::MENU_MORE_GAMES, PURPLE, &UIMain::showMoreGames}};
    for (int i = 0; i < 5; ++i) {
        const Round& d = rounds[i];
        Button* b = roundButton(d.name, &bottom->transform(), d.icon, d.caption, d.color, 96.0f);
        // Five buttons around the middle one: -272, -136, 0, 136 and 272. The outer ones reach 272
        // + 48 = 320, inside the bar's half width of 350.
        UIKit::place(*b, {0.5f, 0.5f}, {(i - 2) * 136.0f, 18.0f}, {96.0f, 96.0f});
        b->onClick().subscribe(*view, [view, fn = d.fn] { (view->*fn)(); });
    }

    // The purses follow every change while the screen shows.
    PlayerInfo& player = PlayerInfo::Instance();
    // Subscribed once at build time and not in onEnable(), which can run many times for the same
    // view. The amount passed along is ignored because refreshCounters() reads both purses again.
    player.goldDelegate.subscribe(*view, [view](int) { view->refreshCounters(); });
    player.diamondDelegate.subscribe(*view, [view](int) { view->refreshCounters(); });
    return root;
}

void UIMain::showCreate()
{
    click();
    openPopup(UIScreens::POPUP_CREATE);
}

void UIMain::openPopup(const char* name, int extraValue) { UIManager::Instance().showPopup(name, extraValue, true); }

// Brings a screen that may have been away for a while up to date. The order matters from the
// attendance check on, since that check may start the event whose badge is set up after it.
void UIMain::onEnable()
{
    Adapter& adapter = Adapter::Instance();
    adapter.send(MESSAGE::ANALYTICS_SCREEN, std::string("Main"));
    UIKit::setShown(_btnQuit.get(), true);
    UIKit::setShown(_topAOS.get(), true);
    UIKit::setShown(_topIOS.get(), false);
    adapter.send(MESSAGE::HIDE_ADMOB_BANNER);
    GameManager& gm = GameManager::Instance();
    gm.displayMissionInfo = 0;
    if (Game* game = Game::Instance())
        game->isIngame = false;
    // showRewardAd() clears the ready flag, so after an advert was requested the buttons stay
    // disabled here until the flag is raised again.
    for (Button* b : {_btnRewardAd_AOS.get(), _btnRewardAd_IOS.get()}) {
        if (b)
            b->setInteractable(gm.isRewardAdReady);
    }

    showTitle(gm.myLanguage());

    // Must come before the event code below: it may raise the event flag and store a new end time,
    // which the badge reads straight away.
    checkAttendance();
    PlayerInfo& player = PlayerInfo::Instance();
    Game* game = Game::Instance();
    // The end time is kept in the profile, while the flag lives in the game object. If the flag is
    // down but the end time is still ahead, the event is picked up again.
    if (game && !game->isMultiEvent && player.multiEventLimitTime() > Clock::localTicks())
        game->isMultiEvent = true;
    // The flag may still be up although the time has run out. updateEventTime() below then lowers
    // it and hides the badge again before this method ends.
    const bool running = game && game->isMultiEvent;
    UIKit::setShown(_eventTime.get(), running);
    // Restarts the pulse at the beginning of the fade from normal to reddish.
    _pulseTime = 0.0f;
    _pulseBack = false;
    updateEventTime();
    if (player.isFirstTime()) {
        player.setIsFirstTime(false);
        player.save();
    }
    refreshCounters();
}

void UIMain::showTitle(const std::string& lang)
{
    // Leaves the image as it is when either the image or the new sprite is missing, so absent art
    // never blanks a picture.
    auto swap = [](Image* img, const std::shared_ptr<Sprite>& s) {
        if (img && s)
            img->setSprite(s);
    };
    if (lang == "ja") {
        for (Button* b : {_btnRewardAd_AOS.get(), _btnRewardAd_IOS.get()}) {
            if (b && _sprRewardAdJa) {
                static_cast<Image*>(b->targetGraphic())->setSprite(_sprRewardAdJa);
                static_cast<Image*>(b->targetGraphic())->setNativeSize();
            }
        }
        swap(_imgBottom.get(), _sprBottomJa);
    }
    // Korean and Japanese use their own title only if that sprite was found; every other case
    // falls back to the English one.
    swap(_imgTitle.get(), lang == "ko" && _sprTitleKo ? _sprTitleKo : lang == "ja" && _sprTitleJa ? _sprTitleJa : _sprTitleEn);
}

void UIMain::textsChanged()
{
    // The base class goes first. The lines after it redo what this screen composes itself: the
    // title art, and texts that join a translated pattern with a time or a level.
    UIScreen::textsChanged();
    showTitle(GameManager::Instance().myLanguage());
    updateEventTime();
    refreshCounters();
}

// Runs at each showing but acts once per local day. The chance of an online event hangs on the
// same daily step, so going back and forth to the menu gives no further draws.
void UIMain::checkAttendance()
{
    PlayerInfo& player = PlayerInfo::Instance();
    const int today = Clock::localDay();
    // Compares with "at least", not "equal": if the stored day is 100 and the device clock is set
    // back to 99, nothing is given until day 101.
    if (player.attendanceDay() >= today)
        return;
    UIManager::Instance().showPopup(UIScreens::POPUP_ATTENDANCE, 0, true);
    // Stored as soon as the popup is requested, so the next showing on the same day returns above.
    player.setAttendanceDay(today);
    player.save();
    // The level is tested first, so no random number is drawn for players below it. A draw of 0, 1
    // or 2 starts the event.
    if (player.clearLevel() >= EVENT_MIN_CLEAR_LEVEL && Random::range(0, 9) <= 2) {
        if (Game* game = Game::Instance())
            game->isMultiEvent = true;
        // An absolute end time in local ticks, the same unit that onEnable() and updateEventTime()
        // compare with. It is saved even when there is no game object to hold the flag.
        player.setMultiEventLimitTime(Clock::localTicks(Clock::now() + std::chrono::minutes(EVENT_MINUTES)));
        player.save();
    }
}

std::string UIMain::eventTimeText(std::int64_t limitTicks, std::int64_t nowTicks)
{
    const std::int64_t left = limitTicks - nowTicks;
    if (left <= 0)
        return {};
    // Whole seconds, rounded down: 545 seconds left give 9 and 5, so "09:05". In the last fraction
    // of a second the text is "00:00", and it turns empty only when no ticks are left.
    const std::int64_t s = left / Clock::TICKS_PER_SECOND;
    char buf[32];
    // The casts match %lld, as std::int64_t is not long long on every platform. Minutes are padded
    // to two digits but not cut, so 100 minutes print as "100:00".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return buf;
}

// Rewrites the countdown and also ends the event: an empty text means the time is over, which
// lowers the game's flag and hides the badge.
void UIMain::updateEventTime()
{
    if (!_eventTime || !_eventTime->gameObject().activeSelf())
        return;
    const std::string left = eventTimeText(PlayerInfo::Instance().multiEventLimitTime(), Clock::localTicks());
    if (left.empty()) {
        if (Game* game = Game::Instance())
            game->isMultiEvent = false;
        // The pulse may have stopped halfway, so the normal tint is put back before the badge is
        // hidden.
        _eventTime->setColor(BADGE_NORMAL);
        _eventTime->gameObject().setActive(false);
        return;
    }
    if (_txtEventTime)
        _txtEventTime->setText(UIKit::format(XmlLocalization::GetValue(TextId::EVENT_TIME), left));
}

void UIMain::pulseBadge()
{
    if (!_eventTime || !_eventTime->gameObject().activeSelf())
        return;
    _pulseTime += Time::deltaTime();
    // Clamped so that a long frame cannot push the blend past its end colour. After 0.25 s of the
    // first fade p is 0.5, and green and blue stand at 0.75.
    const float p = std::min(_pulseTime / PULSE_SECONDS, 1.0f);
    _eventTime->setColor(_pulseBack ? glm::mix(BADGE_IMPACT, BADGE_NORMAL, p) : glm::mix(BADGE_NORMAL, BADGE_IMPACT, p));
    if (p >= 1.0f) {
        // At the end of a fade the timer restarts and the direction flips, so the next fade starts
        // from the colour just reached.
        _pulseTime = 0.0f;
        _pulseBack = !_pulseBack;
    }
}

void UIMain::update()
{
    GameManager& gm = GameManager::Instance();
    if (gm.isWaiting) {
        // Lowered before the popup opens, so one request opens it once and not again on each
        // frame.
        gm.isWaiting = false;
        openPopup(UIScreens::POPUP_MATCH);
    }
    // Comes before the pulse: if the event ends in this frame the badge is already hidden, and
    // pulseBadge() returns without tinting it again.
    updateEventTime();
    pulseBadge();
    // The advert's reward adds its diamonds without telling anyone; the purse looks for itself,
    // as the shop's counters do.
    if (PlayerInfo::Instance().diamond() != _shownDiamond)
        refreshCounters();
}

void UIMain::refreshCounters()
{
    PlayerInfo& player = PlayerInfo::Instance();
    // Remembers the amount on display. update() compares against it and refreshes only on a
    // difference; it starts at -1.
    _shownDiamond = player.diamond();
    if (_txtGold)
        _txtGold->setText(UIKit::number(player.gold()));
    if (_txtDiamond)
        _txtDiamond->setText(UIKit::number(player.diamond()));
    if (_txtNextLevel)
        _txtNextLevel->setText(UIKit::format(XmlLocalization::GetValue(TextId::HUD_LEVEL), UIKit::number(UIGameFlow::resumeLevel())));
}

bool UIMain::backkey()
{
    showQuitApp();
    return true;
}

// --- the buttons: one line each, so the parts of the game that bring a service replace just that ---

void UIMain::showQuitApp() { click(); openPopup(UIScreens::POPUP_QUIT_APPLICATION); }
void UIMain::showGameServicesPopup() { click(); openPopup(UIScreens::POPUP_GAME_SERVICES); }
void UIMain::showSettingPopup() { click(); openPopup(UIScreens::POPUP_SETTING); }
void UIMain::showShopPopup() { openPopup(UIScreens::POPUP_SHOP, 0); }
void UIMain::startMulti() { click(); openPopup(UIScreens::POPUP_MULTI); }
void UIMain::startChallenge() { click(); UIGameFlow::openChallenge(); }
void UIMain::showStageSelect() { click(); UIManager::Instance().showScreen(UIScreens::SCREEN_STAGE_SELECT); }

// Unlike the online mode, this one opens no popup: the mode is set and the match prepared first,
// then the in-game screen takes over.
void UIMain::startTwoPlayer()
{
    click();
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    UIGameFlow::twoPlayerSetup();
    UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
}

void UIMain::showRewardAd()
{
    click();
    // Both buttons are disabled and the ready flag is cleared before the request goes out, so a
    // second tap cannot ask for another advert and a new onEnable() does not enable them again.
    for (Button* b : {_btnRewardAd_AOS.get(), _btnRewardAd_IOS.get()}) {
        if (b)
            b->setInteractable(false);
    }
    GameManager& gm = GameManager::Instance();
    gm.isRewardAdReady = false;
    gm.isRewardContinue = false;
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_REWARD);
}

// The promotion page once its pictures are all in place; until then the publisher's store page.
void UIMain::showMoreGames()
{
    click();
    if (MoreManager::Instance().isMoreViewOk()) {
        UIManager::Instance().clear();
        engine::SceneManager::loadScene(Def::SCENE_MORE);
        return;
    }
    Adapter::Instance().send(MESSAGE::MOREGAMES_DEV);
}
void UIMain::showShare() { click(); Adapter::Instance().send(MESSAGE::SHARE); }

// Without a sign-in, the sign-in request carries the number of the message the player was after,
// so the leaderboards are not lost from the request. showAchi() works the same way.
void UIMain::showLeader()
{
    click();
    if (GameManager::Instance().isSignin())
        Adapter::Instance().send(MESSAGE::SHOW_LEADERBOARDS);
    else
        Adapter::Instance().send(MESSAGE::SIGNIN, static_cast<int>(MESSAGE::SHOW_LEADERBOARDS));
}

void UIMain::showAchi()
{
    click();
    if (GameManager::Instance().isSignin())
        Adapter::Instance().send(MESSAGE::SHOW_ACHIEVEMENTS);
    else
        Adapter::Instance().send(MESSAGE::SIGNIN, static_cast<int>(MESSAGE::SHOW_ACHIEVEMENTS));
}

namespace {
// Constructed during static initialisation, which links the screen's name to its build function
// without any call from this code.
const ScreenTemplate registered{UIScreens::SCREEN_MAIN, UIMain::build};
}
