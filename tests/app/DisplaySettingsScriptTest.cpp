// The UI scale and text size through the settings' display page in `lobtoss script`, each in a
// process of its own on one data folder: stepped within 80..150 %, stored, and applied again by
// the next start.
#include "support/WorldFixture.h"
#include "support/app/ScriptProcess.h"

namespace {

class DisplaySettingsScriptTest : public WorldFixture {
protected:
    ScriptRun play(const std::string& script)
    {
        return runScriptProcess(LOBTOSS_EXE, dataDir(), dataDir() / "game", script);
    }
};

TEST_F(DisplaySettingsScriptTest, StepsStayInRangeAreStoredAndComeBackAtTheNextStart)
{
    ScriptRun r = play(R"(open popup SettingPopup
wait 0.5
press BtnOptions
wait 0.5
press BtnDisplay
wait 0.3
expect popup DisplayPopup
expect text TxtUiScaleValue 100 %
expect text TxtTextSizeValue 100 %
press BtnUiScaleUp
press BtnUiScaleUp
press BtnUiScaleUp
press BtnUiScaleUp
press BtnUiScaleUp
press BtnUiScaleUp
press BtnUiScaleUp
expect text TxtUiScaleValue 150 %
expect stored UI_SCALE 150
press BtnTextSizeDown
press BtnTextSizeDown
press BtnTextSizeDown
expect text TxtTextSizeValue 80 %
expect stored TEXT_SIZE 80
press BtnTextSizeUp
expect text TxtTextSizeValue 90 %
press BtnDisplayClose
wait 0.3
expect popup OptionsPopup
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    r = play(R"(open popup SettingPopup
wait 0.5
press BtnOptions
wait 0.5
press BtnDisplay
wait 0.3
expect text TxtUiScaleValue 150 %
expect text TxtTextSizeValue 90 %
expect stored UI_SCALE 150
expect stored TEXT_SIZE 90
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
}

} // namespace
