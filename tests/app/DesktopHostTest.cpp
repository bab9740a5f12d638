#include <chrono>
#include <fstream>
#include <thread>

#include "app/DesktopBrowser.h"
#include "app/DesktopHost.h"
#include "engine/platform/MainThreadQueue.h"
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

// A page that cannot open is never silent: a missing opener, or one that fails, is told with the
// address (the host turns it into a notice); one that opens tells nothing.
TEST_F(DesktopHostTest, APageThatCannotOpenIsToldWithItsAddress)
{
    const struct {
        const char* opener;
        bool told;
    } cases[] = {{"no-such-opener-anywhere", true}, {"/nonexistent/xdg-open", true}, {"false", true}, {"true", false}};
    engine::LogCapture quiet;
    std::vector<std::string> told;
    DesktopBrowser::setFailureHandler([&told](const std::string& url) { told.push_back(url); });
    DesktopBrowser::setEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        told.clear();
        DesktopBrowser::setOpener(c.opener);
        DesktopBrowser::open("https://help.example/page");
        // The launcher's end is learnt on another thread and told on the main one.
        for (int i = 0; i < 200 && told.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            engine::MainThreadQueue::drain();
        }
        ASSERT_EQ(told.size(), c.told ? 1u : 0u);
        if (c.told)
            EXPECT_EQ(told[0], "https://help.example/page");
    }
    // The game's own consent page, a file of its content, goes the same way.
    told.clear();
    DesktopBrowser::setOpener("no-such-opener-anywhere");
    DesktopBrowser::openOwn("file:///usr/share/lobtoss/Web/consent.html");
    EXPECT_EQ(told, std::vector<std::string>{"file:///usr/share/lobtoss/Web/consent.html"});
    DesktopBrowser::setEnabled(false);
    DesktopBrowser::setOpener("xdg-open");
    DesktopBrowser::setFailureHandler(nullptr);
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
