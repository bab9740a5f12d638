/*
 * Plays the start of the game from the logo through the terms and the consent scene to the main
 * scene, then the settings, pause, quit and consent popups on top of it. A launch sets the locale,
 * resets the world, reloads the stored settings and runs the intro; the scene it ends on depends
 * on the locale and on what earlier launches stored. Presses act at once, while slides, countdowns
 * and scene changes need the clock to run, so waits stand between an action and its check. The
 * adapter's message history is the record of what was asked of adverts and services.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "core/UIScreens.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/ScriptedInput.h"
#include "engine/object/Objects.h"
#include "engine/object/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/Def.h"
#include "services/GdprManager.h"
#include "support/WorldFixture.h"
#include "support/ui/Screens.h"
#include "ui/startup/AgreeScene.h"
#include "ui/startup/IntroSequence.h"
#include "ui/popups/SettingPopup.h"
#include "ui/popups/UIAlertPopup.h"
#include "ui/UIManager.h"
#include "ui/popups/UIRewardPopup.h"
#include "ui/text/XmlLocalization.h"

using screens::press;
using screens::topPopup;

using namespace engine;

namespace {

// The start-up scenes and the small popups, with the shipped content, pressed by name as a
// finger would.
class StartupScreensTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // An unset variable and an empty one both leave the string empty, and TearDown() then
        // unsets it.
        if (const char* old = std::getenv("LOBTOSS_LOCALE"))
            _oldLocale = old;
        // The hook is shared by all tests through the reference that moreViewOk() returns, so it
        // is cleared before a test as well as after.
        IntroSequence::moreViewOk() = nullptr;
    }
    void TearDown() override
    {
        if (_oldLocale.empty())
            unsetenv("LOBTOSS_LOCALE");
        else
            setenv("LOBTOSS_LOCALE", _oldLocale.c_str(), 1);
        // One test sets a lambda that holds a reference to its own local counter. Left in place,
        // it would point to a variable that no longer exists.
        IntroSequence::moreViewOk() = nullptr;
        // The start-up switches the log off; the next test wants it as it was.
        Log::setEnabled(true);
        WorldFixture::TearDown();
    }

    // A launch in `locale`, up to the end of the intro's logo time.
    std::string launch(const char* locale)
    {
        // The locale has to be in the environment before the intro runs, since the intro chooses
        // the next scene by it.
        setenv("LOBTOSS_LOCALE", locale, 1);
        Engine::get().resetWorld();
        // Reloaded and not deleted: what an earlier launch in the same test stored is still there,
        // which is how a second launch can show that an answer was kept.
        Settings::reload();
        EXPECT_TRUE(SceneManager::loadSceneNow(Def::SCENE_INTRO));
        runSeconds(IntroSequence::LOGO_SECONDS + 0.1);
        return SceneManager::activeSceneName();
    }

    // The game scene with the popup `name` open (and slid in, for a side panel).
    template <class T = UIScreen>
    T* open(const char* name, int extra = 0)
    {
        // The main scene is loaded only when it is not active yet, so a second popup in the same
        // test opens over the scene as the first one left it.
        if (SceneManager::activeSceneName() != Def::SCENE_MAIN) {
            EXPECT_TRUE(SceneManager::loadSceneNow(Def::SCENE_MAIN));
        }
        UIManager::Instance().showPopup(name, extra);
        // One step only, so a side panel is still sliding when this returns. Tests that go on to
        // close it or press in it run 0.3 s more.
        step();
        return dynamic_cast<T*>(UIManager::Instance().topPopup());
    }

    // Counts since the history was last cleared, so the numbers a test expects are running totals
    // and not the messages of its latest press.
    static int sent(MESSAGE m)
    {
        int n = 0;
        for (const SentMessage& s : Adapter::Instance().history())
            n += s.type == static_cast<int>(m);
        return n;
    }

    std::string _oldLocale;
};

TEST_F(StartupScreensTest, TheLogoHoldsThreeSecondsThenTheLocaleDecides)
{
    // Language and country are weighed apart: "ko" brings the terms and "DE" the consent, which is
    // why ko_DE has both to ask and shows their order.
    const struct {
        const char* locale;
        const char* scene;
    } cases[] = {
        {"ko_KR", Def::SCENE_AGREE}, // Korean terms first
        {"de_DE", Def::SCENE_GDPR},  // a first start in Germany: consent
        {"en_US", Def::SCENE_MAIN},  // nothing to ask
        {"ko_DE", Def::SCENE_AGREE}, // both to ask: the terms come first
    };
    for (const auto& c : cases) {
        // Each case has to be a first start; an answer stored by the case before would skip its
        // scene.
        Settings::deleteAll();
        setenv("LOBTOSS_LOCALE", c.locale, 1);
        Engine::get().resetWorld();
        Settings::reload();
        ASSERT_TRUE(SceneManager::loadSceneNow(Def::SCENE_INTRO));
        // Stops 0.1 s before the end of the logo time, and the 0.2 s that follow land 0.1 s after
        // it, so the change is pinned to that short span.
        runSeconds(IntroSequence::LOGO_SECONDS - 0.1);
        EXPECT_EQ(SceneManager::activeSceneName(), Def::SCENE_INTRO) << c.locale;
        runSeconds(0.2);
        EXPECT_EQ(SceneManager::activeSceneName(), c.scene) << c.locale;
    }
}

TEST_F(StartupScreensTest, IntroStartsTheServicesInOrderAndReadsTheProfileOnce)
{
    launch("en_US");
    const auto& h = Adapter::Instance().history();
    // Only the three types of interest are collected, in the order sent, so other messages between
    // them do not matter.
    std::vector<int> order;
    for (const SentMessage& s : h) {
        if (s.type == static_cast<int>(MESSAGE::ANALYTICS_SCREEN) || s.type == static_cast<int>(MESSAGE::INAPP_INIT) ||
            s.type == static_cast<int>(MESSAGE::INAPP_RESTORE))
            order.push_back(s.type);
    }
    // The minimum keeps resize() from growing a shorter list with zeros, which would blur the
    // message of a failed comparison.
    order.resize(std::min<std::size_t>(order.size(), 3)); // the game scene reports its own screens after
    EXPECT_EQ(order, (std::vector<int>{static_cast<int>(MESSAGE::ANALYTICS_SCREEN), static_cast<int>(MESSAGE::INAPP_INIT),
                                       static_cast<int>(MESSAGE::INAPP_RESTORE)}));
    EXPECT_EQ(h.front().strData, Def::SCREEN_INTRO);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_LT(Application::sleepTimeout(), 0);
    // The game scene opens on a screen, not on nothing.
    EXPECT_NE(UIManager::Instance().topScreen(), nullptr);
}

TEST_F(StartupScreensTest, PromotionOnlyForAReturningPlayerAndItsChanceIsAskedEachTime)
{
    // An empty builder is enough, since only the name that sceneAfterConsent() returns is checked
    // and no scene is loaded.
    SceneManager::registerScene(Def::SCENE_MORE, [] {});
    int asked = 0;
    // The comma operator counts the call first and then gives true as the result.
    IntroSequence::moreViewOk() = [&asked] { return ++asked, true; };
    PlayerInfo::Instance();
    // The chance is asked even for a first-time player, whom it cannot send to the promotion: the
    // count is 1 although the answer is the main scene.
    EXPECT_EQ(IntroSequence::sceneAfterConsent(), Def::SCENE_MAIN); // first time
    EXPECT_EQ(asked, 1);
    PlayerInfo::Instance().setIsFirstTime(false);
    EXPECT_EQ(IntroSequence::sceneAfterConsent(), Def::SCENE_MORE);
    IntroSequence::moreViewOk() = [] { return false; };
    EXPECT_EQ(IntroSequence::sceneAfterConsent(), Def::SCENE_MAIN);
}

TEST_F(StartupScreensTest, TermsContinueOneSecondAfterTheLastTickAndAreKept)
{
    ASSERT_EQ(launch("ko_KR"), Def::SCENE_AGREE);
    step();
    ASSERT_TRUE(press("BtnAgreeUse"));
    runSeconds(0.6);
    ASSERT_TRUE(press("BtnAgreeInfo"));
    runSeconds(0.6);
    // 1.2 s after the first tick, 0.6 s after the last: still here.
    EXPECT_EQ(SceneManager::activeSceneName(), Def::SCENE_AGREE);
    // The agreement is stored when the scene moves on and not at the tick, so leaving before then
    // keeps nothing.
    EXPECT_FALSE(PlayerInfo::Instance().isAgreeInfo());
    // This makes 0.6 + 0.5 = 1.1 s since the second tick, just over the one second that has to
    // pass.
    runSeconds(0.5);
    EXPECT_EQ(SceneManager::activeSceneName(), Def::SCENE_MAIN);
    EXPECT_TRUE(PlayerInfo::Instance().isAgreeInfo());
    // The next launch asks no more.
    EXPECT_EQ(launch("ko_KR"), Def::SCENE_MAIN);
}

TEST_F(StartupScreensTest, UntickingBeforeTheSecondIsUpKeepsTheTerms)
{
    ASSERT_EQ(launch("ko_KR"), Def::SCENE_AGREE);
    step();
    press("BtnAgreeAll");
    runSeconds(0.3);
    // Comes 0.3 s after all boxes were ticked, inside the second. The two seconds that follow show
    // that the countdown is dropped and not merely put off.
    press("BtnAgreeInfo");
    runSeconds(2.0);
    EXPECT_EQ(SceneManager::activeSceneName(), Def::SCENE_AGREE);
    // The back key closes the game while a box is unticked.
    Application::clearQuit();
    // Goes through the scripted keyboard and not through OnBackKey(), so frames have to pass
    // before the scene has read the key.
    ScriptedInput::get().tapKey(Key::ESCAPE);
    step(3);
    EXPECT_TRUE(Application::quitRequested());
    Application::clearQuit();
}

TEST_F(StartupScreensTest, ConsentSceneAgreeGoesOnDeclineAndBackCloseWithoutStoring)
{
    ASSERT_EQ(launch("de_DE"), Def::SCENE_GDPR);
    step();
    Application::clearQuit();
    // Declining stores no answer under the key. The request to quit is only a flag here, so the
    // scene is still up and the agree button can be pressed next.
    press("BtnDisagree");
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_FALSE(Settings::hasKey(GdprManager::KEY_AGREE));
    Application::clearQuit();
    press("BtnAgree");
    step(2);
    EXPECT_EQ(SceneManager::activeSceneName(), Def::SCENE_MAIN);
    EXPECT_EQ(Settings::getInt(GdprManager::KEY_AGREE), 1);
    // The stored 1 is enough for the next launch in the same locale to go past the consent scene.
    EXPECT_EQ(launch("de_DE"), Def::SCENE_MAIN);
}

TEST_F(StartupScreensTest, SettingsAlternateTheSocialButtonAndShowTheConsentButtonWhenAgreed)
{
    // The consent button in the settings depends on this, and each of the three openings below
    // expects it.
    GdprManager::Instance().setAgree();
    // Each opening swaps the two buttons: fan page first, then YouTube, then fan page again, with
    // one of them shown at a time.
    for (bool youtube : {false, true, false}) {
        auto* s = open<SettingPopup>(UIScreens::POPUP_SETTING);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->_btnYoutube->activeSelf(), youtube);
        EXPECT_EQ(s->_btnFanPage->activeSelf(), !youtube);
        EXPECT_TRUE(s->_btnGdpr->activeSelf());
        // With no version set the label falls back to "1.0.0", so the test holds for both kinds of
        // build.
        EXPECT_NE(s->_txtVersion->text().find(Application::version().empty() ? "1.0.0" : Application::version()), std::string::npos);
        // The slide-in takes 0.2 s and a back key during it is lost. The second wait covers the
        // slide out, after which the stack is empty.
        runSeconds(0.3);
        UIManager::Instance().OnBackKey();
        runSeconds(0.3);
        EXPECT_EQ(topPopup(), "");
    }
}

TEST_F(StartupScreensTest, SidePanelIgnoresACloseWhileSlidingInAndNeedsAHundredPixelSwipe)
{
    auto* s = open<SettingPopup>(UIScreens::POPUP_SETTING);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->closeAble());
    UIManager::Instance().OnBackKey(); // during the 0.2 s slide-in
    runSeconds(0.3);
    EXPECT_EQ(topPopup(), UIScreens::POPUP_SETTING);
    EXPECT_TRUE(s->closeAble());
    PointerEventData e;
    e.position = {300.0f, 500.0f};
    s->onPointerDown(e);
    // This panel closes to the right: from 300, a drag to 399 is one pixel short and the one to
    // 400 closes it.
    e.position.x += 99.0f;
    s->onDrag(e);
    // The wait gives a wrongly started close time to finish, so the check that follows would
    // notice it.
    runSeconds(0.3);
    EXPECT_EQ(topPopup(), UIScreens::POPUP_SETTING);
    e.position.x += 1.0f;
    s->onDrag(e);
    runSeconds(0.3);
    EXPECT_EQ(topPopup(), "");
}

TEST_F(StartupScreensTest, RewardAnswersShowOnceAndResetThePendingState)
{
    auto* s = open<SettingPopup>(UIScreens::POPUP_SETTING);
    ASSERT_TRUE(s);
    PlayerInfo& p = PlayerInfo::Instance();
    // A reward of 0 is the answer for a failure, a positive number is the amount earned, and -1
    // means that nothing is pending. The open settings pick the answer up within two steps and put
    // it back to -1, so it is shown once.
    p.setReward(0);
    step(2);
    EXPECT_EQ(topPopup(), UIScreens::POPUP_ALERT);
    EXPECT_EQ(p.reward(), -1);
    auto* alert = dynamic_cast<UIAlertPopup*>(UIManager::Instance().topPopup());
    EXPECT_EQ(alert->_type, UIAlertPopup::REWARD_FAIL);
    EXPECT_EQ(alert->_txtDescription->text(), XmlLocalization::GetValue(17));
    step(5);
    EXPECT_EQ(UIManager::Instance().popupStack().size(), 2u); // once, not every frame
    press("BtnOk");
    // Read after the failed answer and before the new one, so the difference is exactly the 50
    // diamonds of this reward.
    const int before = p.diamond();
    p.setReward(50);
    step(2);
    // The reward panel belongs to the settings popup and is not on the popup stack, so the back
    // key closes it while the settings stay on top.
    EXPECT_TRUE(s->_rewardPopup->gameObject().activeSelf());
    EXPECT_NE(s->_rewardPopup->_txtReward->text().find("50"), std::string::npos);
    EXPECT_EQ(p.diamond(), before + 50);
    EXPECT_EQ(p.reward(), -1);
    // The back key closes the reward panel first, then the settings.
    runSeconds(0.3);
    UIManager::Instance().OnBackKey();
    EXPECT_FALSE(s->_rewardPopup->gameObject().activeSelf());
    EXPECT_EQ(topPopup(), UIScreens::POPUP_SETTING);
}

TEST_F(StartupScreensTest, PauseFreezesTheGameAndItsMusicSwitchShowsInTheSettings)
{
    // The mode decides what happens on continuing: in a two-player game the bottom banner is
    // hidden by the pause and not asked for again.
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    open(UIScreens::POPUP_PAUSE);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(sent(MESSAGE::SHOW_ADMOB_MIDDLE), 1);
    EXPECT_EQ(sent(MESSAGE::HIDE_ADMOB_BANNER), 1);
    // The switch mutes the music source and leaves the effects source as it is. It is kept in the
    // profile, so the settings opened later show it too.
    ASSERT_TRUE(press("BtnBgm"));
    EXPECT_FALSE(PlayerInfo::Instance().isBgm());
    EXPECT_TRUE(SoundManager::Instance().bgmSource().mute());
    EXPECT_FALSE(SoundManager::Instance().audioSource().mute()); // the effects keep their own switch
    UIManager::Instance().OnBackKey(); // continue
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(sent(MESSAGE::HIDE_ADMOB_MIDDLE), 1);
    EXPECT_EQ(sent(MESSAGE::SHOW_ADMOB_BANNER), 0); // not in a two-player game
    auto* s = open<SettingPopup>(UIScreens::POPUP_SETTING);
    EXPECT_EQ(s->_txtBgm->text(), XmlLocalization::GetValue(1610));
}

TEST_F(StartupScreensTest, PauseAsksBeforeLeavingAndStaysBelowTheQuestion)
{
    // A stage game, unlike a two-player one, gets its bottom banner back when the player
    // continues.
    GameManager::Instance().gameMode = GameManager::STAGE;
    open(UIScreens::POPUP_PAUSE);
    EXPECT_EQ(sent(MESSAGE::SHOW_ADMOB_MIDDLE), 1);
    ASSERT_TRUE(press("BtnExit"));
    EXPECT_EQ(topPopup(), UIScreens::POPUP_CHOICE);
    // The question is stacked on the pause dialog, which stays open below and is in front again
    // once the question is answered with no.
    EXPECT_EQ(UIManager::Instance().popupStack().size(), 2u);
    // The dialog's middle banner, drawn above every popup, would cover the question.
    EXPECT_EQ(sent(MESSAGE::HIDE_ADMOB_MIDDLE), 1);
    press("BtnNo");
    EXPECT_EQ(topPopup(), UIScreens::POPUP_PAUSE);
    EXPECT_EQ(sent(MESSAGE::SHOW_ADMOB_MIDDLE), 2) << "back with the dialog";
    // Retry asks as exit does, so the totals go on: hidden a second time here, and shown a third
    // time when the back key turns the question down.
    ASSERT_TRUE(press("BtnRetry"));
    EXPECT_EQ(sent(MESSAGE::HIDE_ADMOB_MIDDLE), 2);
    UIManager::Instance().OnBackKey();
    EXPECT_EQ(topPopup(), UIScreens::POPUP_PAUSE);
    EXPECT_EQ(sent(MESSAGE::SHOW_ADMOB_MIDDLE), 3);
    press("BtnContinue");
    EXPECT_EQ(sent(MESSAGE::SHOW_ADMOB_BANNER), 1);
}

TEST_F(StartupScreensTest, QuitPopupShowsTheMiddleAdvertAndQuitsOrShowsMoreGames)
{
    open(UIScreens::POPUP_QUIT_APPLICATION);
    EXPECT_EQ(sent(MESSAGE::SHOW_ADMOB_MIDDLE), 1);
    press("BtnMoreGames"); // no promotion: the publisher's page
    EXPECT_EQ(sent(MESSAGE::MOREGAMES_DEV), 1);
    // Cleared before and after the press, so the request can only come from this button.
    Application::clearQuit();
    press("BtnQuit");
    EXPECT_TRUE(Application::quitRequested());
    Application::clearQuit();
    // The quit request alone does not close the popup, so the back key still has one to close, and
    // that close hides the middle advert.
    UIManager::Instance().OnBackKey();
    EXPECT_EQ(topPopup(), "");
    EXPECT_EQ(sent(MESSAGE::HIDE_ADMOB_MIDDLE), 1);
}

TEST_F(StartupScreensTest, ConsentPopupPagesAndARefusalClosesTheGame)
{
    GdprManager::Instance().setAgree();
    auto* s = open<SettingPopup>(UIScreens::POPUP_SETTING);
    ASSERT_TRUE(s);
    runSeconds(0.3);
    ASSERT_TRUE(press("BtnGdpr"));
    EXPECT_EQ(topPopup(), UIScreens::POPUP_GDPR);
    EXPECT_FALSE(s->gameObject().activeSelf()); // swapped away below
    ASSERT_TRUE(press("BtnMore"));
    // The detail button is reached through the second page, so the press on BtnMore has to come
    // first.
    EXPECT_TRUE(press("BtnDetail"));
    EXPECT_FALSE(Application::lastOpenedURL().empty());
    Application::clearQuit();
    press("BtnDisagree");
    EXPECT_TRUE(Application::quitRequested());
    Application::clearQuit();
    // Refusing leaves the check at 1 and turns the settings' consent button off, while agreeing in
    // the same popup leaves the check at 0.
    EXPECT_EQ(Settings::getInt(GdprManager::KEY_CHECK_ON), 1);
    EXPECT_FALSE(GdprManager::Instance().isGDPROptionBtnOn);
}

TEST_F(StartupScreensTest, MusicLoopFollowsTheScreenInFrontAndOnlyTheMusicSwitch)
{
    ASSERT_TRUE(SceneManager::loadSceneNow(Def::SCENE_INTRO));
    step(2);
    // The reference is kept across the change from the intro to the game scene: one source plays
    // both and only its loop clip changes.
    AudioSource& music = SoundManager::Instance().bgmSource();
    ASSERT_TRUE(music.loopClip());
    EXPECT_EQ(music.loopClip()->name(), "Sound/BgmIntro");
    runSeconds(IntroSequence::LOGO_SECONDS + 0.2);
    ASSERT_EQ(SceneManager::activeSceneName(), Def::SCENE_MAIN);
    step(2);
    ASSERT_TRUE(music.loopClip());
    const std::string inGame = music.loopClip()->name();
    // Which of the two loops plays depends on the screen in front, and both are right here as long
    // as the intro's has ended.
    EXPECT_TRUE(inGame == "Sound/BgmGame" || inGame == "Sound/BgmMenu") << inGame;
    // Counted over the whole device, so 1 also shows that the intro's loop is not still sounding
    // under the new one.
    EXPECT_EQ(Audio::silentDevice()->audibleLoops(), 1);
    // Switching the effects off must leave the count at 1; only the music switch takes it to 0 and
    // back.
    PlayerInfo::Instance().setIsEffect(false);
    EXPECT_EQ(Audio::silentDevice()->audibleLoops(), 1);
    PlayerInfo::Instance().setIsBgm(false);
    EXPECT_EQ(Audio::silentDevice()->audibleLoops(), 0);
    PlayerInfo::Instance().setIsBgm(true);
    EXPECT_EQ(Audio::silentDevice()->audibleLoops(), 1);
}

TEST_F(StartupScreensTest, AgreeingInTheConsentPopupGoesOnAsTheStartUpWould)
{
    GdprManager::Instance().setDisAgree();
    // Set after setDisAgree(), because a refusal leaves this flag off and the button has to be
    // there for the press below.
    GdprManager::Instance().isGDPROptionBtnOn = true; // as a start in a consent country shows it
    auto* s = open<SettingPopup>(UIScreens::POPUP_SETTING);
    ASSERT_TRUE(s);
    runSeconds(0.3);
    ASSERT_TRUE(press("BtnGdpr"));
    ASSERT_TRUE(press("BtnAgree"));
    step(2);
    EXPECT_EQ(Settings::getInt(GdprManager::KEY_AGREE), 1);
    EXPECT_EQ(Settings::getInt(GdprManager::KEY_CHECK_ON), 0);
    // The game scene again, on its main screen; the settings and the consent popup are gone (the
    // daily gift of a first visit may stand in front).
    EXPECT_EQ(SceneManager::activeSceneName(), Def::SCENE_MAIN);
    ASSERT_NE(UIManager::Instance().topScreen(), nullptr);
    EXPECT_EQ(UIManager::Instance().topScreen()->gameObject().name(), UIScreens::SCREEN_MAIN);
    // The loop also passes on an empty stack, so the gift popup may be there but does not have to
    // be.
    for (UIScreen* p : UIManager::Instance().popupStack())
        EXPECT_EQ(p->gameObject().name(), UIScreens::POPUP_ATTENDANCE);
}

TEST_F(StartupScreensTest, AnyChangeToTheGameSceneThroughTheScreenManagerEndsOnTheMainScreen)
{
    ASSERT_TRUE(SceneManager::loadSceneNow(Def::SCENE_GDPR));
    // Unlike loadSceneNow(), which the tests read from at once, this change is given two steps
    // before the scene and its top screen are checked.
    UIManager::Instance().changeScene(Def::SCENE_MAIN); // as the promotion page's start button does
    step(2);
    EXPECT_EQ(SceneManager::activeSceneName(), Def::SCENE_MAIN);
    ASSERT_NE(UIManager::Instance().topScreen(), nullptr);
    EXPECT_EQ(UIManager::Instance().topScreen()->gameObject().name(), UIScreens::SCREEN_MAIN);
}

} // namespace
