/*
 * Turns a promotion document into a page of cached images that is declared ready only when
 * complete. Control runs from connect_cdn() through setMoreJson() to download() and downloaded(),
 * and package_install_check() ends it by setting m_bDownloadDone, which isMoreViewOk() and
 * getIconlist() read. Provider answers may arrive inside the call that asks for them, so entries
 * and counters must be in place before each request. The number in _fetch ties each answer to its
 * connect_cdn() call. A failure on the way leaves the page not ready.
 */
#include "services/MoreManager.h"

#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/net/ServicesContract.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/Texture.h"
#include "services/Config.h"
#include "services/Def.h"
#include "services/LocalPromotion.h"
#include "services/Providers.h"

namespace {

// Keeps empty pieces, so "a||b" gives three and "" gives one empty piece. NativeMoreSet() needs
// this to count its fields.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = s.find(sep, start);
        out.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return out;
        start = bar + 1;
    }
}

// The whole text must be a number. With "12x" it returns false but has already written 12 to out,
// so callers must restore their default or pass a scratch variable.
bool parseInt(const std::string& s, int& out)
{
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty();
}

std::string text(const nlohmann::json& j, const char* key)
{
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "all", "empty" and "" mean no list.
bool isList(const std::string& codes) { return !codes.empty() && codes != "all" && codes != "empty"; }

// Compares only the first two characters of each code, case included: country "KR" is found in
// "US|KR".
bool listed(const std::string& country, const std::string& codes)
{
    const std::string mine = country.substr(0, 2);
    for (const std::string& code : split(codes, '|'))
        if (code.substr(0, 2) == mine)
            return true;
    return false;
}

bool decodes(const engine::Bytes& bytes)
{
    return engine::Texture::decode(bytes.data(), bytes.size(), "promotion image") != nullptr;
}

} // namespace

MoreManager& MoreManager::Instance() { return engine::singleton<MoreManager>(); }

std::string MoreManager::cacheFolder() { return engine::Application::persistentDataPath() + "/MoreCache"; }

std::string MoreManager::cacheName(const std::string& address)
{
    // The query and fragment go first, so that a slash inside them is not taken for a path
    // separator: "a/b.png?x=/c" gives "b.png".
    std::string seg = address.substr(0, address.find_first_of("?#"));
    if (const std::size_t slash = seg.find_last_of("/\\"); slash != std::string::npos)
        seg = seg.substr(slash + 1);
    std::string name;
    for (char c : seg) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        name += plain ? c : '_';
    }
    // An address ending in a slash leaves an empty name, which becomes "_"; ".." becomes "_..".
    if (name.empty() || name[0] == '.')
        name.insert(name.begin(), '_');
    constexpr std::size_t LIMIT = 100;
    if (name.size() > LIMIT) {
        // FNV-1a of the whole address keeps two long names apart after the cut.
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char c : address)
            h = (h ^ c) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        const std::size_t dot = name.rfind('.');
        std::string ext = dot != std::string::npos && name.size() - dot <= 8 ? name.substr(dot) : std::string();
        // The 17 characters set aside are the dash and 16 hex digits, so the result is exactly
        // LIMIT long: with ".png" it is 79 + 17 + 4 = 100. An extension is kept only up to 8
        // characters, its dot included.
        name = name.substr(0, LIMIT - 17 - ext.size()) + "-" + hex + ext;
    }
    return name;
}

std::string MoreManager::cachePath(const std::string& address) { return cacheFolder() + "/" + cacheName(address); }

// Takes seven fields: identifier kind, image format, country, this game's identifier, document
// address, layout and push flag. A wrong count, an unknown kind or format, or an empty identifier
// or address drops the whole message and leaves the current page alone. Layout 0 means row; any
// other or unreadable value means column.
void MoreManager::NativeMoreSet(const std::string& textArg)
{
    const auto f = split(textArg, '|');
    if (f.size() != 7)
        return;
    int os = -1, img = -1;
    if (f[0] == "AOS_PACKAGE")
        os = _aos;
    else if (f[0] == "iOS_APPID")
        os = _ios;
    if (f[1] == "webp")
        img = _webp;
    else if (f[1] == "png")
        img = _png;
    if (os < 0 || img < 0 || f[3].empty() || f[4].empty())
        return;
    int layout = 1, push = 0;
    if (!parseInt(f[5], layout))
        layout = 1;
    if (!parseInt(f[6], push))
        push = 0;
    connect_cdn(os, img, layout == 0 ? _row : _col, f[3], f[2], f[4], push == 1);
}

void MoreManager::NativeInstallPackage(const std::string& package)
{
    if (!package.empty())
        m_strInstallList.push_back(package);
}

void MoreManager::setPackagename(const std::string& package) { m_strInstallList.push_back(package); }

void MoreManager::desktopHostStart(const std::string& country)
{
    // The installed apps go in before the document is requested, because the install list is read
    // only in the final check, and that check may run before NativeMoreSet() returns.
    for (const std::string& app : split(Config::getString("INSTALLED_APPS", ""), '|'))
        NativeInstallPackage(app);
    // With a services server the document is its own; a PROMOTION_DOCUMENT setting names another.
    const std::string server = Config::servicesAddress();
    const std::string doc =
        Config::getString("PROMOTION_DOCUMENT", server.empty() ? Vk::LocalPromotion::DOCUMENT : server + engine::net::services::PROMOTION);
    // The country travels as "none" when empty; connect_cdn() turns that back into an empty
    // string.
    NativeMoreSet(std::string("AOS_PACKAGE|png|") + (country.empty() ? "none" : country) + "|" + Def::PACKAGE_NAME +
                  "|" + doc + "|1|0");
}

// Everything left from the previous page is reset before the request, since the answer may come at
// once and fill it again. The install list is kept.
void MoreManager::connect_cdn(int os, int imgType, int screen, const std::string& info, const std::string& country,
                              const std::string& url, bool pushStart)
{
    m_bDownloadDone = false;
    m_bFirstIconCall = true;
    m_bPushStart = pushStart;
    m_nViewRate = 10;
    m_nDownloadIconCnt = 0;
    m_nDownloadEtcCnt = 0;
    m_IconinfoVector.clear();
    g_etcInfo.fill(etcInfo{});
    m_cOs = os == _ios ? _ios : _aos;
    m_cScreen = screen == _row ? _row : _col;
    m_strImgFormat = imgType == _png ? ".png" : ".webp";
    m_strInfo = info;
    m_strCountry = country == "none" ? std::string() : country;
    // A new number makes the answers still under way for the older page fail their comparison, so
    // they can not touch the new entries.
    const std::uint64_t fetch = ++_fetch;
    engine::Ref<MoreManager> self(this);
    Vk::Providers::promotion().fetchText(url, [self, fetch](std::optional<std::string> doc) {
        MoreManager* m = self.get();
        if (!m || m->_fetch != fetch || !doc)
            return; // any error: silently not ready
        m->setMoreJson(*doc);
    });
}

void MoreManager::setMoreJson(const std::string& doc)
{
    using nlohmann::json;
    const json j = json::parse(doc, nullptr, false);
    if (!j.is_object() || j.empty()) {
        engine::Log::info("json parse failed");
        return;
    }
    // The document can turn the page off for this game by listing its identifier here.
    if (const std::string deny = text(j, "DENY_APPID"); !deny.empty()) {
        for (const std::string& id : split(deny, '|'))
            if (id == m_strInfo)
                return;
    }
    // Accepts a number or a numeric string; anything else keeps the 10 set by connect_cdn().
    if (auto rate = j.find("RATE"); rate != j.end()) {
        int r = 0;
        if (rate->is_number_integer())
            m_nViewRate = rate->get<int>();
        else if (rate->is_string() && parseInt(rate->get<std::string>(), r))
            m_nViewRate = r;
    }

    // The order here is the order of g_etcInfo, which getIconlist() reads by index.
    const char* keys[PAGE_IMAGES] = {m_cScreen == _col ? "BG_IMG_URL_COL" : "BG_IMG_URL_ROW",
                                     "GOTIT_IMG_URL", "ICONBACK_IMG_URL", "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"};
    const std::uint64_t fetch = _fetch;
    for (int i = 0; i < PAGE_IMAGES; ++i) {
        const std::string address = text(j, keys[i]);
        if (address.empty())
            return;
        const std::string full = address + m_strImgFormat;
        if (engine::Files::exists(cachePath(full))) {
            g_etcInfo[i] = {_exist, cachePath(full)};
            ++m_nDownloadEtcCnt;
        } else {
            // The entry must hold the address before the request goes out, because downloaded()
            // finds it by that address.
            g_etcInfo[i] = {_none_exist, full};
            download(full, false);
            // If a new connect_cdn() ran during the call, the entries now belong to its page and
            // this pass must stop.
            if (_fetch != fetch)
                return;
        }
    }

    const bool ios = m_cOs == _ios;
    const json packages = j.value("PACKAGE", json::array());
    for (const json& e : packages) {
        if (!e.is_object())
            continue;
        const std::string id = text(e, ios ? "iOS_APPID" : "AOS_PACKAGE");
        const std::string icon = text(e, "IMG_URL");
        if (id.empty() || icon.empty())
            continue;
        const std::string allow = text(e, ios ? "IOS_ALLOW_CONTRY_CODE" : "AOS_ALLOW_CONTRY_CODE");
        const std::string deny = text(e, ios ? "IOS_DENY_CONTRY_CODE" : "AOS_DENY_CONTRY_CODE");
        const bool hasAllow = isList(allow), hasDeny = isList(deny);
        // With the country unknown, an app limited by either list is left out, since neither list
        // can be checked.
        if (m_strCountry.empty() && (hasAllow || hasDeny))
            continue;
        if (id == m_strInfo)
            continue;
        // An allow list decides alone and the deny list counts only without one: for "KR", allow
        // "KR|JP" with deny "KR" keeps the app.
        if (hasAllow ? !listed(m_strCountry, allow) : (hasDeny && listed(m_strCountry, deny)))
            continue;
        const std::string full = icon + m_strImgFormat;
        const bool cached = engine::Files::exists(cachePath(full));
        m_IconinfoVector.push_back({cached ? _exist : _none_exist, cached ? cachePath(full) : full, id});
    }
    // The cached icons are counted before any request, because downloaded() adds to the same
    // counter; counting afterwards would count icons answered at once twice.
    for (const IconInfo& icon : m_IconinfoVector)
        if (icon.nExist == _exist)
            ++m_nDownloadIconCnt;
    // Copy the addresses first: an answer that comes at once rewrites the entries.
    std::vector<std::string> pending;
    for (const IconInfo& icon : m_IconinfoVector)
        if (icon.nExist != _exist)
            pending.push_back(icon.strImgfile);
    for (const std::string& address : pending) {
        download(address, true);
        if (_fetch != fetch)
            return;
    }
    // With no icon to fetch, no icon answer will start the final check, so it is started here.
    if (pending.empty() && allIconsCached())
        package_install_check();
}

// Fewer than PAGE_ICONS apps do not make a page, so with 11 allowed apps it stays unready even
// when each icon is cached.
bool MoreManager::allIconsCached() const
{
    return m_nDownloadIconCnt == static_cast<int>(m_IconinfoVector.size()) &&
           static_cast<int>(m_IconinfoVector.size()) >= PAGE_ICONS;
}

void MoreManager::download(const std::string& address, bool icon)
{
    const std::uint64_t fetch = _fetch;
    engine::Ref<MoreManager> self(this);
    Vk::Providers::promotion().fetchBytes(address, [self, fetch, address, icon](engine::Bytes bytes) {
        MoreManager* m = self.get();
        if (m && m->_fetch == fetch)
            m->downloaded(address, icon, bytes);
    });
}

void MoreManager::downloaded(const std::string& address, bool icon, const engine::Bytes& bytes)
{
    // No bytes means the fetch failed. The entry stays uncached, its counter stays short of the
    // total, and the page remains unready.
    if (bytes.empty())
        return;
    const std::string path = cachePath(address);
    engine::Files::makeDirectories(cacheFolder());
    if (!engine::Files::writeAtomic(path, bytes)) {
        engine::Log::warn("promotion: can not write ", path);
        return;
    }
    if (icon) {
        // One answer completes each waiting icon with this address. Finished entries hold a path
        // and are passed over, so a second answer for the address adds nothing to the count.
        for (IconInfo& e : m_IconinfoVector)
            if (e.nExist != _exist && e.strImgfile == address) {
                e = {_exist, path, e.strPackage};
                ++m_nDownloadIconCnt;
            }
        if (allIconsCached())
            package_install_check();
    } else {
        for (etcInfo& e : g_etcInfo)
            if (e.nExist != _exist && e.strfile == address) {
                e = {_exist, path};
                ++m_nDownloadEtcCnt;
            }
        if (m_nDownloadEtcCnt == PAGE_IMAGES)
            package_install_check();
    }
}

// Called whenever the icons or the page images may be complete, in either order, so it first
// checks both counts itself. It then tests that the files decode and marks the installed apps.
void MoreManager::package_install_check()
{
    if (m_nDownloadEtcCnt != PAGE_IMAGES || m_nDownloadIconCnt != static_cast<int>(m_IconinfoVector.size()) ||
        static_cast<int>(m_IconinfoVector.size()) < PAGE_ICONS)
        return;
    for (etcInfo& e : g_etcInfo) {
        if (e.strfile.empty())
            return;
        auto bytes = engine::Files::read(e.strfile, engine::ReadLimit::ASSET);
        if (bytes && !bytes->empty() && !decodes(*bytes)) {
            // Deleting the file makes the next setMoreJson() find it absent from the cache and
            // request it again.
            engine::Files::remove(e.strfile);
            e = {};
            return;
        }
    }
    std::vector<bool> wasCached;
    for (IconInfo& e : m_IconinfoVector) {
        // The cached flag is saved first because nExist takes on its second meaning, installed, on
        // the next line.
        wasCached.push_back(e.nExist == _exist);
        e.nExist = _none_exist; // from here on: installed on this phone
        if (e.strImgfile.empty())
            return;
        auto bytes = engine::Files::read(e.strImgfile, engine::ReadLimit::ASSET);
        if (bytes && !bytes->empty() && !decodes(*bytes)) {
            engine::Files::remove(e.strImgfile);
            e.strImgfile.clear();
            return;
        }
    }
    for (bool c : wasCached)
        if (!c)
            return;
    for (const etcInfo& e : g_etcInfo)
        if (e.nExist != _exist)
            return;
    for (const std::string& installed : m_strInstallList)
        for (IconInfo& e : m_IconinfoVector)
            if (e.strPackage == installed)
                e.nExist = _exist;
    m_bDownloadDone = true;
}

// The first call after connect_cdn() decides by chance whether the page opens, and is used up even
// if the page is not ready; later calls just report readiness. A push start makes that first call
// answer false. At rate 10 a draw of 10 passes and 11 does not.
bool MoreManager::isMoreViewOk()
{
    if (!m_bFirstIconCall)
        return m_bDownloadDone;
    m_bFirstIconCall = false;
    if (m_bPushStart || !m_bDownloadDone)
        return false;
    return m_nViewRate >= engine::Random::range(1, 100);
}

// Leaves both outputs untouched until the page is ready.
void MoreManager::getIconlist(std::array<IconInfo, PAGE_ICONS>& icons, MoreEtcImgInfo& etc)
{
    if (!m_bDownloadDone)
        return;
    etc = {g_etcInfo[0].strfile, g_etcInfo[1].strfile, g_etcInfo[2].strfile,
           g_etcInfo[3].strfile, g_etcInfo[4].strfile, g_etcInfo[5].strfile};
    // Drawing from a copy and erasing each pick prevents repeats and leaves the full list for the
    // next call. With exactly 12 icons, each appears once in random order.
    std::vector<IconInfo> left = m_IconinfoVector;
    for (int i = 0; i < PAGE_ICONS && !left.empty(); ++i) {
        const int pick = engine::Random::range(0, static_cast<int>(left.size()) - 1);
        icons[static_cast<std::size_t>(i)] = left[static_cast<std::size_t>(pick)];
        left.erase(left.begin() + pick);
    }
}
