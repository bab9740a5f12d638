/*
 * Checks the page that promotes other games, from the host's call to the finished set of icons.
 * start() puts a document into an in-memory provider and hands the manager a call string that
 * names it. The manager then fetches the document, filters its apps, gets the images through a
 * cache folder and sets m_bDownloadDone once the page is complete. The provider answers inside the
 * call, so the tests can look at the result straight after start(). It is installed globally,
 * which is why SetUp sets it and TearDown resets it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/platform/Random.h"
#include "engine/platform/Resources.h"
#include "services/LocalPromotion.h"
#include "services/MoreManager.h"
#include "services/Providers.h"
#include "support/WorldFixture.h"

namespace {

// A promotion server in memory: whatever address the document names, answered at once.
class MemoryPromotion : public Vk::PromotionProvider {
public:
    // An address that is not in the maps gets an empty answer, which is how a test makes a
    // download fail.
    std::map<std::string, std::string> texts;
    std::map<std::string, engine::Bytes> files;
    // Image requests only, in order and including failed ones. Document fetches are not recorded,
    // so the count shows what the cache saved.
    std::vector<std::string> asked;

    void fetchText(const std::string& address, std::function<void(std::optional<std::string>)> done) override
    {
        auto it = texts.find(address);
        done(it == texts.end() ? std::nullopt : std::optional<std::string>(it->second));
    }
    void fetchBytes(const std::string& address, std::function<void(engine::Bytes)> done) override
    {
        asked.push_back(address);
        auto it = files.find(address);
        done(it == files.end() ? engine::Bytes{} : it->second);
    }
};

constexpr const char* DOC = "mem:doc";

// One app entry as the document lists it. The defaults "all" and "empty" set no limit by country.
// The misspelt keys are part of the format and have to stay as they are.
nlohmann::json app(const std::string& id, const std::string& icon, const std::string& allow = "all",
                   const std::string& deny = "empty")
{
    return {{"AOS_PACKAGE", id}, {"IMG_URL", icon}, {"AOS_ALLOW_CONTRY_CODE", allow}, {"AOS_DENY_CONTRY_CODE", deny}};
}

} // namespace

class MoreManagerTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // Ownership passes to Providers, and the test keeps a plain pointer so it can go on
        // filling the maps.
        auto p = std::make_unique<MemoryPromotion>();
        promo = p.get();
        Vk::Providers::setPromotion(std::move(p));
        // A real picture, because the manager throws away cached files it cannot read as an image.
        png = *engine::Resources::loadBytes("UI/circle.png");
    }
    void TearDown() override
    {
        Vk::Providers::reset();
        WorldFixture::TearDown();
    }

    // A document with the six page images and `apps`, every image served.
    nlohmann::json document(const std::vector<nlohmann::json>& apps)
    {
        nlohmann::json d = {{"DENY_APPID", ""},
                            {"RATE", "10"},
                            {"BG_IMG_URL_COL", "http://x/bg_col"},
                            {"BG_IMG_URL_ROW", "http://x/bg_row"},
                            {"GOTIT_IMG_URL", "http://x/gotit"},
                            {"ICONBACK_IMG_URL", "http://x/back"},
                            {"MORE_IMG_URL", "http://x/more"},
                            {"START_IMG_URL", "http://x/start"},
                            {"X_IMG_URL", "http://x/close"},
                            {"PACKAGE", apps}};
        // The row background is left out: start() asks for the column layout, which uses the other
        // one. Addresses in the document have no extension, and the manager adds the type given in
        // the host's call, so the files are stored under names ending in .png.
        for (const char* k : {"BG_IMG_URL_COL", "GOTIT_IMG_URL", "ICONBACK_IMG_URL", "MORE_IMG_URL", "START_IMG_URL",
                              "X_IMG_URL"})
            promo->files[d[k].get<std::string>() + ".png"] = png;
        for (const auto& a : apps)
            promo->files[a["IMG_URL"].get<std::string>() + ".png"] = png;
        return d;
    }
    std::vector<nlohmann::json> apps(int n)
    {
        std::vector<nlohmann::json> out;
        for (int i = 0; i < n; ++i)
            out.push_back(app("com.other.app" + std::to_string(i), "http://x/icon" + std::to_string(i)));
        return out;
    }
    // Runs one fetch from start to end. The call has seven fields split by '|': the key that holds
    // an app's id, the image type, the country, the game's own id, the document's address, the
    // layout (1 for column, 0 for row) and whether a push message started the game. Calling it
    // again on the same manager replaces the earlier result.
    MoreManager& start(const nlohmann::json& doc, const std::string& country = "kr", bool push = false)
    {
        promo->texts[DOC] = doc.dump();
        MoreManager& m = MoreManager::Instance();
        m.NativeMoreSet("AOS_PACKAGE|png|" + country + "|com.tarvolk.lobtoss|" + DOC + "|1|" + (push ? "1" : "0"));
        return m;
    }

    // Not owned: it dangles once Providers is reset or given another provider.
    MemoryPromotion* promo = nullptr;
    engine::Bytes png;
};

TEST_F(MoreManagerTest, TwelveAppsMakeThePageReadyAndElevenDoNot)
{
    MoreManager& m = start(document(apps(11)));
    EXPECT_EQ(m.m_IconinfoVector.size(), 11u);
    EXPECT_FALSE(m.m_bDownloadDone);
    EXPECT_FALSE(m.isMoreViewOk());

    // The same manager with one app more. The page has twelve places, so eleven apps leave it
    // unfinished however many images arrived.
    start(document(apps(12)));
    EXPECT_TRUE(m.m_bDownloadDone);
    std::array<MoreManager::IconInfo, 12> icons;
    MoreManager::MoreEtcImgInfo etc;
    m.getIconlist(icons, etc);
    EXPECT_EQ(etc.strBackgroundfile, MoreManager::cachePath("http://x/bg_col.png"));
    // A set drops repeats, so twelve names at the end mean that no app was drawn twice.
    std::set<std::string> drawn;
    for (const auto& i : icons) {
        EXPECT_TRUE(std::filesystem::exists(i.strImgfile)) << i.strImgfile;
        drawn.insert(i.strPackage);
    }
    EXPECT_EQ(drawn.size(), 12u);
}

// An allow list decides alone when there is one, even if the deny list names the same country.
// Without a known country, an entry with either list is left out, and only one open to everyone
// stays. The comparison is exact, so "KR" does not match "kr".
TEST_F(MoreManagerTest, AppsAreFilteredByCountryAndTheGameItself)
{
    struct Case {
        const char* what;
        nlohmann::json entry;
        std::string country;
        bool promoted;
    };
    const Case cases[] = {
        {"everywhere", app("a", "http://x/a"), "kr", true},
        {"everywhere, no country", app("a", "http://x/a"), "none", true},
        {"allowed here", app("a", "http://x/a", "jp|kr"), "kr", true},
        {"allowed elsewhere", app("a", "http://x/a", "jp|us"), "kr", false},
        {"allow list without a country", app("a", "http://x/a", "kr"), "none", false},
        {"deny list without a country", app("a", "http://x/a", "all", "us"), "none", false},
        {"denied here", app("a", "http://x/a", "all", "de|kr"), "kr", false},
        {"denied elsewhere", app("a", "http://x/a", "empty", "de"), "kr", true},
        {"both lists: the allow list decides", app("a", "http://x/a", "kr", "kr"), "kr", true},
        {"case matters", app("a", "http://x/a", "KR"), "kr", false},
        {"the game's own", app("com.tarvolk.lobtoss", "http://x/own"), "kr", false},
        {"no icon", app("a", ""), "kr", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Twelve plain apps go along with each case, so the entry under test is always the
        // thirteenth and its id, "a", cannot be confused with theirs.
        auto list = apps(12);
        list.push_back(c.entry);
        MoreManager& m = start(document(list), c.country);
        bool found = false;
        for (const auto& i : m.m_IconinfoVector)
            found |= i.strPackage == c.entry["AOS_PACKAGE"].get<std::string>();
        EXPECT_EQ(found, c.promoted);
    }
}

TEST_F(MoreManagerTest, DeniedGameShowsNoPromotion)
{
    auto doc = document(apps(14));
    // The field is a list split by '|', and finding the game's id anywhere in it empties the whole
    // promotion, although fourteen apps would fill the page.
    doc["DENY_APPID"] = "com.other.game|com.tarvolk.lobtoss";
    MoreManager& m = start(doc);
    EXPECT_TRUE(m.m_IconinfoVector.empty());
    EXPECT_FALSE(m.m_bDownloadDone);
}

TEST_F(MoreManagerTest, HostileImageNamesStayInsideTheCacheFolder)
{
    // Far longer than common file systems allow for one name, so the cache has to shorten it.
    const std::string longName(5000, 'a');
    const std::vector<std::string> hostile = {
        "http://x/../../player.dat",
        "../../../../tmp/escape",
        "/etc/passwd",
        "C:\\Windows\\..\\..\\boot",
        "http://x/..",
        "http://x/.",
        "http://x/",
        "http://x/.hidden",
        "http://x/" + longName,
        "http://y/" + longName + "b",
        "http://x/na me;rm -rf ~|$(x)`y`\"'<>*?",
        "http://x/\xC3\xA9t\xC3\xA9\x01\x7F",
        "http://x/a/b/c?q=../../x#../y",
        "content:../player",
        "http://x/player.dat%00",
    };
    // Twelve ordinary apps make the page ready on their own, and the odd addresses come on top.
    // document() serves an image for each of them, so each one really is written to disk.
    auto list = apps(12);
    for (std::size_t i = 0; i < hostile.size(); ++i)
        list.push_back(app("com.hostile" + std::to_string(i), hostile[i]));
    // A profile the promotion must never overwrite.
    const auto profile = dataDir() / "player.dat";
    // The folder has to exist before the stream opens, or the profile would silently not be
    // written.
    std::filesystem::create_directories(dataDir());
    { std::ofstream(profile) << "mine"; }

    MoreManager& m = start(document(list));
    EXPECT_TRUE(m.m_bDownloadDone);
    // weakly_canonical resolves ".." and links even where the last part does not exist, so
    // comparing parent folders below shows where a file really ends up.
    const auto folder = std::filesystem::weakly_canonical(MoreManager::cacheFolder());
    std::set<std::string> names;
    for (const std::string& address : hostile) {
        // The extension is added before the name is made, as the manager does it, so this is the
        // name the downloaded file has.
        const std::string name = MoreManager::cacheName(address + ".png");
        SCOPED_TRACE(address.substr(0, 60));
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 100u);
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_EQ(name.find('\\'), std::string::npos);
        // No leading dot rules out "." and ".." as well as hidden files.
        EXPECT_NE(name[0], '.');
        const auto path = std::filesystem::weakly_canonical(MoreManager::cachePath(address + ".png"));
        EXPECT_EQ(path.parent_path(), folder);
        EXPECT_TRUE(std::filesystem::exists(path));
        names.insert(name);
    }
    // The two long names differ after the cut.
    EXPECT_NE(MoreManager::cacheName("http://x/" + longName), MoreManager::cacheName("http://y/" + longName + "b"));
    // Everything written went into the cache folder; the profile is untouched.
    for (const auto& e : std::filesystem::directory_iterator(dataDir()))
        EXPECT_TRUE(e.path().filename() == "player.dat" || e.path().filename() == "MoreCache") << e.path();
    std::ifstream in(profile);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "mine");
}

// The bad file is in place before the fetch, so the manager takes it from the cache instead of
// downloading. It finds that it is no picture, deletes it and leaves the page unfinished with one
// icon short.
TEST_F(MoreManagerTest, ABrokenCachedIconIsDeletedAndThePageStaysNotReady)
{
    auto doc = document(apps(12));
    std::filesystem::create_directories(MoreManager::cacheFolder());
    const std::string broken = MoreManager::cachePath("http://x/icon3.png");
    { std::ofstream(broken) << "not a picture"; }
    MoreManager& m = start(doc);
    EXPECT_FALSE(m.m_bDownloadDone);
    EXPECT_FALSE(std::filesystem::exists(broken));
    // A new fetch downloads it again and succeeds.
    start(doc);
    EXPECT_TRUE(m.m_bDownloadDone);
}

TEST_F(MoreManagerTest, CachedImagesAreNotDownloadedAgain)
{
    auto doc = document(apps(12));
    start(doc);
    const auto first = promo->asked.size();
    // Twelve icons and six page images make eighteen requests.
    EXPECT_EQ(first, 18u);
    MoreManager& m = start(doc);
    EXPECT_TRUE(m.m_bDownloadDone);
    // The count has not moved, so the second fetch was served wholly from the cache.
    EXPECT_EQ(promo->asked.size(), first);
}

TEST_F(MoreManagerTest, InstalledAppsAreMarked)
{
    MoreManager& m = MoreManager::Instance();
    // Installed apps are reported before the fetch, and the marks are set as the entries are read.
    // The empty name must mark nothing.
    m.NativeInstallPackage("com.other.app4");
    m.NativeInstallPackage("");
    start(document(apps(12)));
    ASSERT_TRUE(m.m_bDownloadDone);
    for (const auto& i : m.m_IconinfoVector)
        EXPECT_EQ(i.nExist == MoreManager::_exist, i.strPackage == "com.other.app4") << i.strPackage;
}

// Rates of 100 and 0 take the chance out of the draw. A push start answers no the first time even
// at rate 100.
TEST_F(MoreManagerTest, TheViewChanceIsDrawnOnceAfterEachFetch)
{
    struct Case {
        const char* what;
        std::string rate;
        bool push;
        bool firstAnswer;
    };
    for (const Case& c : {Case{"rate 100", "100", false, true}, Case{"rate 0", "0", false, false},
                          Case{"push start", "100", true, false}}) {
        SCOPED_TRACE(c.what);
        auto doc = document(apps(12));
        doc["RATE"] = c.rate;
        MoreManager& m = start(doc, "kr", c.push);
        ASSERT_TRUE(m.m_bDownloadDone);
        // The first question after a fetch uses up the draw, so these two calls cannot change
        // places.
        EXPECT_EQ(m.isMoreViewOk(), c.firstAnswer);
        // Afterwards the more-games buttons may open the page whenever it is ready.
        EXPECT_TRUE(m.isMoreViewOk());
    }
}

// In turn: a field missing, an unknown key, an unsupported image type, no game id and no document
// address. The document itself is there and good, so an empty list can come only from the call
// being turned away.
TEST_F(MoreManagerTest, MalformedHostCallsAreIgnored)
{
    promo->texts[DOC] = document(apps(12)).dump();
    MoreManager& m = MoreManager::Instance();
    for (const std::string& bad : {std::string("AOS_PACKAGE|png|kr|com.tarvolk.lobtoss|") + DOC + "|1",
                                   std::string("ANDROID|png|kr|com.tarvolk.lobtoss|") + DOC + "|1|0",
                                   std::string("AOS_PACKAGE|gif|kr|com.tarvolk.lobtoss|") + DOC + "|1|0",
                                   std::string("AOS_PACKAGE|png|kr||") + DOC + "|1|0",
                                   std::string("AOS_PACKAGE|png|kr|com.tarvolk.lobtoss||1|0")}) {
        m.NativeMoreSet(bad);
        EXPECT_TRUE(m.m_IconinfoVector.empty()) << bad;
    }
    // A well-formed call at last, with 0 in the layout field. It shows that the calls before it
    // failed for their defects and not because nothing is accepted.
    m.NativeMoreSet(std::string("AOS_PACKAGE|png|kr|com.tarvolk.lobtoss|") + DOC + "|0|0");
    EXPECT_EQ(m.m_cScreen, MoreManager::_row);
}

TEST_F(MoreManagerTest, TheShippedDocumentMakesThePageReady)
{
    // This replaces the in-memory provider, so promo must not be used from here on.
    Vk::Providers::setPromotion(std::make_unique<Vk::LocalPromotion>());
    MoreManager& m = MoreManager::Instance();
    m.desktopHostStart("us");
    EXPECT_TRUE(m.m_bDownloadDone);
    // The page needs twelve icons, so a shipped list that falls below that for this country would
    // leave it unready.
    EXPECT_GE(m.m_IconinfoVector.size(), 12u);
}
