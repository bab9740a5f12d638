#include <fstream>

#include "app/DesktopBrowser.h"
#include "app/DesktopHost.h"
#include "services/Adapter.h"
#include "services/Config.h"
#include "support/WorldFixture.h"

class DesktopHostTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        DesktopBrowser::clearRequests();
    }
};

TEST_F(DesktopHostTest, PagesComeFromTheSettingsAndOnlyWebAddressesOpen)
{
    std::filesystem::create_directories(dataDir());
    std::ofstream(dataDir() / "config.json")
        << R"({"PAGE_HELP": "file:///etc/passwd", "PAGE_APP": "https://apps.example/details?id={0}"})";
    Config::reload();
    engine::LogCapture quiet;
    Adapter& a = Adapter::Instance();
    a.send(MESSAGE::SHOW_YOUTUBE); // the default address
    a.send(MESSAGE::ZENDESK);      // a setting that is no web page: refused
    a.send(MESSAGE::MOREGAMES_GAME, std::string("com.tarvolk.lobtoss"));
    // The package may come from the promotion document: a name that is no package opens nothing.
    for (const char* bad : {"x y", "a;b", "../a", "a..b", ".a", "a&b=c", ""})
        a.send(MESSAGE::MOREGAMES_GAME, std::string(bad));
    const auto& asked = DesktopBrowser::requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].rfind("https://", 0), 0u);
    EXPECT_EQ(asked[1], "https://apps.example/details?id=com.tarvolk.lobtoss");
    Config::reload();
}

TEST_F(DesktopHostTest, TheLocaleGivesLanguageAndCountry)
{
    const struct {
        const char* raw;
        const char* lang;
        const char* country;
    } cases[] = {
        {"ko_KR.UTF-8", "ko", "kr"}, {"zh_TW.UTF-8", "zht", "tw"}, {"zh_CN", "zhs", "cn"},
        {"pt_BR.UTF-8@euro", "pt", "br"}, {"en", "en", ""},          {"C", "", ""},
        {"POSIX", "", ""},              {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const auto [lang, country] = DesktopHost::localeOf(c.raw);
        EXPECT_EQ(lang, c.lang);
        EXPECT_EQ(country, c.country);
    }
}

TEST_F(DesktopHostTest, TheDeviceIdIsStableAndIsNotTheMachinesOwn)
{
    const std::string id = Adapter::Instance().getDeviceUuid();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id, Adapter::Instance().getDeviceUuid());
    std::ifstream in("/etc/machine-id");
    std::string machine;
    in >> machine;
    if (!machine.empty()) {
        EXPECT_EQ(id.find(machine.substr(0, 8)), std::string::npos);
    }
}
