/*
 * Answers the game's messages to its host on a desktop. Each message is picked by code and then by
 * shape: handled ones return from inside the switch, and whatever breaks out of it ends in a log
 * line told once. Pages go through the settings to the browser, purchases go to the sandbox store,
 * and the reward answer is posted back through the adapter. The host installs itself while the
 * program's statics are being initialised, so nothing has to call it into place.
 */
#include "app/DesktopHost.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "app/DesktopBrowser.h"
#include "app/SandboxStore.h"
#include "core/GameManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "services/Config.h"
#include "services/Def.h"
#include "services/DeviceLocale.h"
#include "services/UUID.h"
#include "ui/kit/UIKit.h"
#include "ui/kit/UIToast.h"
#include "ui/text/TextIdPrompts.h"
#include "ui/text/XmlLocalization.h"

namespace {

// The start-up's reading of the locale ($LOBTOSS_LOCALE first), so the host and the consent
// check agree on the country and language.
std::string rawLocale() { return DeviceLocale::rawText(); }

// A page that cannot open is still given to the player: its address, to open by hand.
void sayWhenNoPageOpens()
{
    // Set again before each opening, which costs nothing as the handler captures nothing; it
    // replaces whatever handler was there.
    DesktopBrowser::setFailureHandler([](const std::string& page) {
        UIToast::show(UIKit::format(XmlLocalization::GetValue(TextId::PAGE_OPEN_FAILED), page));
    });
}

void openPage(const char* key, const char* fallback, const std::string& argument = {})
{
    const std::string url = DesktopBrowser::pageFromSettings(key, fallback, argument);
    if (url.empty()) {
        engine::Log::warn("host: the setting ", key, " is not a web address");
        return;
    }
    sayWhenNoPageOpens();
    DesktopBrowser::open(url);
}

constexpr int REWARD_TEST_DIAMONDS = 50;

// Equal but for letter case and the spaces around it, as a typed code is.
bool sameLetters(std::string a, const std::string& b)
{
    // Only the first text is trimmed; the second is compared as it stands. " ab " matches "AB",
    // but "AB" does not match " ab ". A text of nothing but spaces is already empty after this
    // loop.
    while (!a.empty() && a.back() == ' ')
        a.pop_back();
    a.erase(0, a.find_first_not_of(' ') == std::string::npos ? a.size() : a.find_first_not_of(' '));
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Posting lets send return before the answer arrives, so the game is not called back in the middle
// of its own request. The texts are captured by copy because the message may be gone by then.
void later(const std::string& method, const std::string& text)
{
    engine::MainThreadQueue::post([method, text] { Adapter::Instance().hostCall(method, text); });
}

// Takes the hash so far as its start, so calls can be chained: hashing one text and then another
// equals hashing the two joined. The multiplication wraps modulo 2^64, which is well defined for
// unsigned numbers.
std::uint64_t fnv1a(const std::string& s, std::uint64_t h)
{
    for (const unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The comma expression runs both registrations in order and yields true just to give the constant
// a value. instance() builds the host on first use, so it exists here whatever the order of other
// files' statics.
[[maybe_unused]] const bool installed = (Adapter::setHost(&DesktopHost::instance()),
                                         engine::Application::setURLOpener([](const std::string& url) {
                                             sayWhenNoPageOpens();
                                             // openOwn rather than open, since an address coming
                                             // this way may be a file: page.
                                             DesktopBrowser::openOwn(url);
                                         }),
                                         true);

} // namespace

DesktopHost& DesktopHost::instance()
{
    static DesktopHost host;
    return host;
}

std::pair<std::string, std::string> DesktopHost::localeOf(const std::string& raw)
{
    const DeviceLocale l = DeviceLocale::parse(raw);
    return {l.language, l.country};
}

bool DesktopHost::isPackageName(const std::string& name)
{
    if (name.empty() || name.size() > 150 || name.front() == '.' || name.back() == '.')
        return false;
    // Starting from '.' treats the beginning like the end of a part, so a dot must always follow a
    // real character: "a.b" passes, "a..b" stops at its second dot. Slashes, question marks and
    // percent signs fail too, so the name cannot change the shape of the address it is put into.
    char prev = '.';
    for (const char c : name) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
        if (!ok || (c == '.' && prev == '.'))
            return false;
        prev = c;
    }
    return true;
}

std::string DesktopHost::getNationalCode()
{
    // Without a country in the locale the answer is the word "none", not an empty text.
    const auto country = localeOf(rawLocale()).second;
    return country.empty() ? "none" : country;
}

std::string DesktopHost::getLanguageCode()
{
    const auto lang = localeOf(rawLocale()).first;
    return lang.empty() ? "en" : lang;
}

std::string DesktopHost::getVersionName()
{
    const std::string v = engine::Application::version();
    return v.empty() ? "1.0.0" : v;
}

// Gives the same identifier on each run as long as the machine id and the package name stay the
// same; changing either, or the hashing below, makes every player's device look new.
std::string DesktopHost::getDeviceUuid()
{
    // The machine's id is not handed out as it is: it is hashed with the game's name first.
    std::string machine;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (auto text = engine::Files::readText(path, 256); text && !text->empty()) {
            machine = *text;
            break;
        }
    }
    if (machine.empty()) {
        // No machine id: one of our own, kept in the data folder.
        const std::string path = engine::Application::persistentDataPath() + "/device-id";
        if (auto text = engine::Files::readText(path, 256); text && !text->empty())
            return *text;
        const std::string id = UUID::M_Create_UUID();
        engine::Files::writeAtomic(path, id);
        return id;
    }
    // Two hashes supply the 128 bits needed. They differ only in the "#device" added to the name,
    // which goes in before the machine id.
    const std::uint64_t a = fnv1a(machine, fnv1a(Def::PACKAGE_NAME, 14695981039346656037ull));
    const std::uint64_t b = fnv1a(machine, fnv1a(std::string(Def::PACKAGE_NAME) + "#device", 14695981039346656037ull));
    char out[40];
    // With a = 0x0123456789abcdef and b = 0x1122334455667788 this writes
    // 01234567-89ab-cdef-1122-334455667788. That is 36 characters and a terminator, so the buffer
    // of 40 holds it.
    std::snprintf(out, sizeof out, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xffff),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffull));
    return out;
}

// A known code in an unexpected shape is not an error: it breaks out of the switch and is logged
// like an unknown one.
void DesktopHost::send(const SentMessage& m)
{
    using M = MESSAGE;
    const M code = static_cast<M>(m.type);
    const bool plain = m.shape == SentMessage::PLAIN;
    switch (code) {
    case M::TOAST:
        if (m.shape == SentMessage::STRING) {
            // show reports whether a screen took the toast; if none did, the text is kept in the
            // log.
            if (!UIToast::show(m.strData))
                engine::Log::info("host: toast with no screen to show it: ", m.strData);
            return;
        }
        break;
    case M::MOREGAMES_DEV:
        if (plain)
            return openPage("PAGE_MAKER", "https://store.tarvolk.example/maker/tarvolk");
        break;
    case M::MOREGAMES_MORE:
        if (plain)
            return openPage("PAGE_MORE_GAMES", "https://store.tarvolk.example/maker/tarvolk/games");
        break;
    case M::MOREGAMES_GAME:
        if (m.shape == SentMessage::STRING) {
            // The name may come from the promotion document, which is outside input.
            if (!isPackageName(m.strData)) {
                engine::Log::warn("host: refused a store page for a name that is not a package name");
                return;
            }
            return openPage("PAGE_APP", "https://store.tarvolk.example/app/{0}", m.strData);
        }
        break;
    case M::SHOW_FACEBOOK:
        if (plain)
            return openPage("PAGE_SOCIAL", "https://social.tarvolk.example/lobtoss");
        break;
    case M::ZENDESK:
        if (plain)
            return openPage("PAGE_HELP", "https://help.tarvolk.example/lobtoss");
        break;
    case M::SHARE:
        if (plain)
            return openPage("PAGE_SHARE", "https://store.tarvolk.example/app/com.tarvolk.lobtoss");
        break;
    case M::SHOW_YOUTUBE:
        if (plain)
            return openPage("PAGE_VIDEO", "https://video.tarvolk.example/lobtoss");
        break;
    case M::REWARD: {
        // No reward server on the desktop: the test code of the settings (REWARD_TEST_CODE)
        // grants its diamonds, any other code nothing.
        const std::size_t bar = m.strData.find('|');
        // The code is everything after the first bar. Without a bar it is empty, and an empty
        // code, typed or configured, never grants anything.
        const std::string code = bar == std::string::npos ? std::string() : m.strData.substr(bar + 1);
        const std::string test = Config::getString("REWARD_TEST_CODE", "LOBTOSS-TEST");
        const bool granted = !code.empty() && !test.empty() && sameLetters(code, test);
        // A refusal is answered too, with 0, so the game always hears back. With "abc" configured,
        // "x| ABC " gives the message's number, a bar and 50.
        return later("receiveInt", std::to_string(m.type) + "|" + std::to_string(granted ? REWARD_TEST_DIAMONDS : 0));
    }
    case M::INAPP_INIT:
        return SandboxStore::instance().init(GameManager::Instance().myNational());
    case M::INAPP_PURCHASE:
        // One code carries both steps of a purchase: a number starts one, a text acknowledges one.
        if (m.shape == SentMessage::INT)
            return SandboxStore::instance().purchase(m.intData);
        if (m.shape == SentMessage::STRING)
            return SandboxStore::instance().acknowledge(m.strData);
        break;
    case M::INAPP_RESTORE:
        return SandboxStore::instance().restore();
    default:
        break;
    }
    // What a phone's layer does beyond these (its own match-making, pause, button analytics)
    // has no desktop counterpart: said once per code.
    static std::set<std::pair<int, int>> told;
    // insert reports true only for a pair not seen before. The shape is part of the key, so a code
    // handled in one shape is still reported when it comes in another.
    if (told.insert({m.type, static_cast<int>(m.shape)}).second) {
        const char* name = messageName(m.type);
        // A code without a name is logged as its number; the temporary text behind c_str() lives
        // until the whole call ends.
        engine::Log::info("host: the desktop has nothing to do for ", name ? name : std::to_string(m.type).c_str(),
                          " (shape ", static_cast<int>(m.shape), ")");
    }
}
