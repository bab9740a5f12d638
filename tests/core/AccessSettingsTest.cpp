// The stored access choices: a settings file edited by hand, or written by another version,
// never picks a palette or a language the game does not have.
#include "core/AccessSettings.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/platform/Settings.h"
#include "support/WorldFixture.h"

namespace {

class AccessSettingsTest : public WorldFixture {
protected:
    // The file as another hand left it, read as a new start reads it.
    void storeText(const std::string& json)
    {
        std::filesystem::create_directories(dataDir());
        std::ofstream(engine::Settings::filePath()) << json;
        engine::Settings::reload();
    }
};

} // namespace

TEST_F(AccessSettingsTest, StoredValuesOutOfRangeReadAsTheDefaults)
{
    const struct {
        const char* json;
        AccessSettings::ColorVision vision;
        bool reduced, captions;
        const char* language;
    } cases[] = {
        {"{}", AccessSettings::COLOR_OFF, false, false, ""},
        {R"({"COLOR_VISION":2,"REDUCED_MOTION":1,"SOUND_CAPTIONS":1,"LANGUAGE":"th"})", AccessSettings::BLUE_YELLOW, true, true, "th"},
        {R"({"COLOR_VISION":4,"LANGUAGE":"xx"})", AccessSettings::COLOR_OFF, false, false, ""},
        {R"({"COLOR_VISION":-1,"LANGUAGE":"zh"})", AccessSettings::COLOR_OFF, false, false, ""},
        // Any number but 0 is on, as the other switches of the file read.
        {R"({"REDUCED_MOTION":7,"SOUND_CAPTIONS":0,"LANGUAGE":"EN"})", AccessSettings::COLOR_OFF, true, false, ""},
    };
    for (const auto& c : cases) {
        storeText(c.json);
        EXPECT_EQ(AccessSettings::colorVision(), c.vision) << c.json;
        EXPECT_EQ(AccessSettings::reducedMotion(), c.reduced) << c.json;
        EXPECT_EQ(AccessSettings::soundCaptions(), c.captions) << c.json;
        EXPECT_EQ(AccessSettings::language(), c.language) << c.json;
    }
}

// A pick is stored and applied; an unknown code or none takes the key away, and the device's
// language (English with no host) comes back.
TEST_F(AccessSettingsTest, ChoosingALanguageStoresItAndAnUnknownOneGoesBackToTheDevice)
{
    int changes = 0;
    const auto h = AccessSettings::changed().subscribe([&] { ++changes; });
    GameManager& gm = GameManager::Instance();
    gm.chooseLanguage("vi");
    EXPECT_EQ(gm.myLanguage(), "vi");
    EXPECT_EQ(engine::Settings::getString(AccessSettings::KEY_LANGUAGE), "vi");
    for (const char* code : {"", "pt-BR", "klingon"}) {
        gm.chooseLanguage("vi");
        gm.chooseLanguage(code);
        EXPECT_FALSE(engine::Settings::hasKey(AccessSettings::KEY_LANGUAGE)) << code;
        EXPECT_EQ(gm.myLanguage(), "en") << code;
    }
    EXPECT_EQ(changes, 7);
    AccessSettings::changed().unsubscribe(h);
}
