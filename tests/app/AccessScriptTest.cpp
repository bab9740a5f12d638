// The options page played through `lobtoss script` in processes of their own, one data folder
// across runs: each choice is stored in the settings file, read again at the next start, and
// shows where it should (palettes and marks, still alerts, captions, the language).
#include <cstdlib>
#include <string>

#include "support/WorldFixture.h"
#include "support/app/ScriptProcess.h"

namespace {

const char* const TO_OPTIONS = "open popup SettingPopup\nwait 0.5\npress BtnOptions\nwait 0.5\n";

class AccessScriptTest : public WorldFixture {
protected:
    void TearDown() override
    {
        unsetenv("LOBTOSS_LOCALE");
        WorldFixture::TearDown();
    }
    // Each run is a start of the game on the same data folder, on a fixed day with its daily
    // gift taken the first time.
    ScriptRun play(const std::string& script)
    {
        const std::string day = "clock 2026-03-02 10:00\n";
        const std::string gift = _started ? std::string() : "press BtnAttendanceOk\n";
        _started = true;
        return runScriptProcess(LOBTOSS_EXE, dataDir(), dataDir() / "game", day + gift + script);
    }
    bool _started = false;
};

} // namespace

// The choice steps through the four palettes and back, stored each time; the safe ones mark the
// two sides of a two-player game, the game's own look does not.
TEST_F(AccessScriptTest, ColourVisionStepsThroughThePalettesIsStoredAndMarksTheSides)
{
    ScriptRun r = play(std::string(TO_OPTIONS) +
                       "expect text BtnColorVisionValue Standard\n"
                       "press BtnColorVision\nexpect text BtnColorVisionValue Red-green\nexpect stored COLOR_VISION 1\n"
                       "press BtnColorVision\nexpect text BtnColorVisionValue Blue-yellow\nexpect stored COLOR_VISION 2\n"
                       "press BtnColorVision\nexpect text BtnColorVisionValue High contrast\nexpect stored COLOR_VISION 3\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    // The next start holds it, and the two-player board shows each side's mark.
    r = play(std::string(TO_OPTIONS) + "expect text BtnColorVisionValue High contrast\n"
                                       "mode two\nwait 1\nexpect shown MyBox/SideMark\nexpect shown EnemyBox/SideMark\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    r = play(std::string(TO_OPTIONS) + "press BtnColorVision\nexpect text BtnColorVisionValue Standard\n"
                                       "expect stored COLOR_VISION 0\nmode two\nwait 1\nexpect shown MyBox/SideMark no\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
}

// Without reduced motion a locked level shakes, the time alert pulses and the freeze frosts the
// screen; with it, stored for the next start, the level stands still, the alert is lit but still,
// no frost comes, and the match popup's opponent flag does not spin.
TEST_F(AccessScriptTest, ReducedMotionStillsTheShakeTheAlertTheFrostAndTheFlagStrip)
{
    const std::string ladder = "press BtnStage\nwait 0.5\npress Level5\n";
    const std::string timed = "level 36\nwait 33\nexpect shown ImgAlert\n";
    const std::string match = "match event 11109\nopen popup MatchPopup\nwait 0.1\n";
    ScriptRun r = play(ladder + "expect moving Level5/Face 0.3\n" + timed + "expect moving ImgAlert 1\npress ItemFreeze\n"
                       "wait 0.2\nexpect shown ImgFreeze\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    r = play(match + "expect moving ImgEnemyFlag0 0.5\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    r = play(std::string(TO_OPTIONS) + "expect text BtnReducedMotionValue Off\npress BtnReducedMotion\n"
                                       "expect text BtnReducedMotionValue On\nexpect stored REDUCED_MOTION 1\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    r = play(ladder + "expect still Level5/Face 0.3\n" + timed + "expect still ImgAlert 1\npress ItemFreeze\n"
             "wait 0.2\nexpect shown ImgFreeze no\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    r = play(match + "expect still ImgEnemyFlag0 0.5\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
}

// The device's language until the player picks one; a pick shows at once on the page and on the
// menu behind it, stays over the device's at the next start, and "Device language" goes back.
TEST_F(AccessScriptTest, ALanguagePickedIsAppliedAtOnceKeptOverTheDevicesAndUndone)
{
    setenv("LOBTOSS_LOCALE", "ja_JP", 1);
    ScriptRun r = play(std::string(TO_OPTIONS) +
                       "expect text BtnGoogle ゲームサービス\nexpect text TxtTitle アクセシビリティと言語\n"
                       "expect text BtnLanguageValue 端末の言語 (日本語)\nexpect stored LANGUAGE\n"
                       "press BtnLanguage\nexpect text BtnLanguage_th ภาษาไทย\npress BtnLanguage_de\n"
                       "expect text TxtTitle Barrierefreiheit & Sprache\nexpect text BtnLanguageValue Deutsch\n"
                       "expect text BtnGoogle Spieldienste\nexpect stored LANGUAGE de\n"
                       "press BtnOptionsClose\nwait 0.5\nexpect text BtnOptions Barrierefreiheit & Sprache\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    r = play(std::string("expect text BtnGoogle Spieldienste\n") + TO_OPTIONS +
             "press BtnLanguage\npress BtnLanguageDevice\nexpect stored LANGUAGE\n"
             "expect text BtnGoogle ゲームサービス\nexpect text BtnLanguageValue 端末の言語 (日本語)\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
}

// Captions are off until chosen; then the time alert and the turn going over are captioned in
// the player's language, and a bomb launched too.
TEST_F(AccessScriptTest, SoundCaptionsSayTheClockTheTurnAndTheBombInThePlayersLanguage)
{
    ScriptRun r = play("mode two\nwait 8\nexpect shown SoundCaption no\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    r = play(std::string(TO_OPTIONS) + "press BtnSoundCaptions\nexpect text BtnSoundCaptionsValue On\n"
                                       "expect stored SOUND_CAPTIONS 1\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    r = play("mode two\nwait 8\nexpect text TxtCaption [Alarm] Time is running out\n"
             "wait 2.5\nexpect text TxtCaption [Chime] The turn changes\n"
             "level 254\nwait 5\nexpect text TxtCaption [Boom] Bomb!\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    r = play(std::string(TO_OPTIONS) + "press BtnLanguage\npress BtnLanguage_de\n"
                                       "level 36\nwait 33\nexpect text TxtCaption [Alarm] Die Zeit läuft ab\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
}
