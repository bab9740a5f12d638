/*
 * Checks when the game asks European players for consent, and how it reads the language and
 * country that decide it. In the manager's tests each start() stands for one launch: it sets the
 * locale variable, resets the world, reloads the settings and runs the start-up check. What one
 * launch leaves for the next is in engine::Settings, which the tests read back through stored().
 * The parser and the country list are tested directly, without a world.
 */
#include "services/GdprManager.h"

#include <cstdlib>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "services/DeviceLocale.h"
#include "support/WorldFixture.h"

namespace {

// The locale the test plays in, put back afterwards.
class LocaleScope {
public:
    // A null locale removes the variable for the scope, which lets the desktop's own locale
    // through.
    explicit LocaleScope(const char* locale)
    {
        // The old value is copied, because setenv may invalidate the pointer getenv returned. The
        // flag keeps a variable set to nothing apart from one that was not set.
        if (const char* old = std::getenv("LOBTOSS_LOCALE"))
            _old = old, _had = true;
        if (locale)
            setenv("LOBTOSS_LOCALE", locale, 1);
        else
            unsetenv("LOBTOSS_LOCALE");
    }
    ~LocaleScope()
    {
        if (_had)
            setenv("LOBTOSS_LOCALE", _old.c_str(), 1);
        else
            unsetenv("LOBTOSS_LOCALE");
    }

private:
    std::string _old;
    bool _had = false;
};

class GdprManagerTest : public WorldFixture {
protected:
    // A start of the game: a new manager reads the country, then the start-up's check.
    bool start(const char* locale)
    {
        // The variable is put back when this function returns, so the check has to run inside it.
        LocaleScope scope(locale);
        engine::Engine::get().resetWorld();
        engine::Settings::reload();
        return GdprManager::Instance().checkGdprOn();
    }
    // The default of -1 tells a key that was never written from a stored 0.
    static int stored(const char* key) { return engine::Settings::getInt(key, -1); }
};

// Both parts come out in lower case, with the encoding and any @ modifier cut off. Chinese alone
// is split by country: zh_TW gives zht and zh_CN gives zhs. C and POSIX name no place, so both
// parts are empty.
TEST(DeviceLocaleTest, ParsesLanguageAndCountry)
{
    const struct {
        const char* text;
        const char* language;
        const char* country;
    } cases[] = {
        {"ko_KR.UTF-8", "ko", "kr"}, {"de_DE", "de", "de"},  {"en-GB", "en", "gb"},  {"fr", "fr", ""},
        {"zh_TW.UTF-8", "zht", "tw"}, {"zh_CN", "zhs", "cn"}, {"C", "", ""},         {"POSIX", "", ""},
        {"", "", ""},                {"pt_BR@euro", "pt", "br"},
    };
    for (const auto& c : cases) {
        const DeviceLocale l = DeviceLocale::parse(c.text);
        EXPECT_EQ(l.language, c.language) << c.text;
        EXPECT_EQ(l.country, c.country) << c.text;
    }
}

TEST(DeviceLocaleTest, TheGamesOwnVariableWinsOverTheDesktopLocale)
{
    const char* lang = std::getenv("LANG");
    const std::string oldLang = lang ? lang : "";
    setenv("LANG", "fr_FR.UTF-8", 1);
    {
        // A language and a country that do not belong together show that both parts come from this
        // variable and neither from LANG.
        LocaleScope scope("ko_DE");
        EXPECT_EQ(DeviceLocale::current().language, "ko");
        EXPECT_EQ(DeviceLocale::current().country, "de");
    }
    {
        LocaleScope none(nullptr);
        // LC_ALL and LC_MESSAGES rank above LANG, so the result can be foretold only where neither
        // is set.
        if (!std::getenv("LC_ALL") && !std::getenv("LC_MESSAGES"))
            EXPECT_EQ(DeviceLocale::current().country, "fr");
    }
    if (lang)
        setenv("LANG", oldLang.c_str(), 1);
    else
        unsetenv("LANG");
}

// Only the first two letters count, so "dex" passes as "de" while "null" is read as "nu" and
// fails. Fewer than two letters never match.
TEST(GdprCountryTest, FirstTwoLettersInAnyCase)
{
    const struct {
        const char* country;
        bool eu;
    } cases[] = {{"de", true}, {"DE", true}, {"us", false}, {"gb", true}, {"no", true}, {"ch", false},
                 {"d", false}, {"", false}, {"null", false}, {"dex", true}};
    for (const auto& c : cases)
        EXPECT_EQ(GdprManager::isEuCountry(c.country), c.eu) << c.country;
}

TEST_F(GdprManagerTest, AFirstStartInGermanyAsksUntilTheAnswerIsYes)
{
    EXPECT_TRUE(start("de_DE"));
    EXPECT_TRUE(GdprManager::Instance().isGdprPopOn);
    EXPECT_TRUE(GdprManager::Instance().isGDPROptionBtnOn);
    EXPECT_EQ(engine::Settings::getString(GdprManager::KEY_COUNTRY), "de");
    // Closing the game without an answer asks again.
    EXPECT_TRUE(start("de_DE"));
    GdprManager::Instance().setAgree();
    EXPECT_EQ(stored(GdprManager::KEY_AGREE), 1);
    // The stored check flag decides whether the next start asks again: 0 after a yes, 1 after a
    // refusal.
    EXPECT_EQ(stored(GdprManager::KEY_CHECK_ON), 0);
    EXPECT_FALSE(start("de_DE"));
    EXPECT_FALSE(GdprManager::Instance().isGdprPopOn);
    // The settings keep their consent button for an agreed player.
    EXPECT_TRUE(GdprManager::Instance().isGDPROptionBtnOn);
}

TEST_F(GdprManagerTest, RefusingFromTheSettingsAsksAgainAtTheNextStart)
{
    start("fr_FR");
    GdprManager::Instance().setAgree();
    EXPECT_FALSE(start("fr_FR"));
    GdprManager::Instance().setDisAgree();
    EXPECT_EQ(stored(GdprManager::KEY_AGREE), 0);
    EXPECT_EQ(stored(GdprManager::KEY_CHECK_ON), 1);
    EXPECT_FALSE(GdprManager::Instance().isGDPROptionBtnOn);
    EXPECT_TRUE(start("fr_FR"));
}

// The first start stores a check flag of 0, and that outweighs the country at later starts.
// Clearing the settings in each round makes each locale a first start again.
TEST_F(GdprManagerTest, AFirstStartOutsideTheListNeverAsksAgain)
{
    for (const char* locale : {"en_US", "ko_KR", "C"}) {
        engine::Settings::deleteAll();
        EXPECT_FALSE(start(locale)) << locale;
        EXPECT_EQ(stored(GdprManager::KEY_AGREE), 0) << locale;
        EXPECT_EQ(stored(GdprManager::KEY_CHECK_ON), 0) << locale;
        EXPECT_FALSE(GdprManager::Instance().isGDPROptionBtnOn) << locale;
        // Travelling into the list later changes nothing.
        EXPECT_FALSE(start("it_IT")) << locale;
    }
}

// "de" is a language without a country, and the language must not be taken for one, although the
// same two letters as a country would bring up the question.
TEST_F(GdprManagerTest, NoNetworkCountryMeansNoQuestion)
{
    EXPECT_FALSE(start("de"));
    EXPECT_TRUE(GdprManager::Instance().isNoCountryCode);
    EXPECT_EQ(stored(GdprManager::KEY_CHECK_ON), 0);
}

TEST_F(GdprManagerTest, TheDetailsPageOpensWithoutWaiting)
{
    GdprManager::Instance().goDetailView();
    const std::string& url = engine::Application::lastOpenedURL();
    EXPECT_EQ(url.rfind("file://", 0), 0u) << url;
    EXPECT_NE(url.find("/Web/consent.html"), std::string::npos) << url;
}

} // namespace
