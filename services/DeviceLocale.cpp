/*
 * Turns the first locale variable that is set into a lower-case language and country pair, reading
 * the environment anew on each call.
 */
#include "services/DeviceLocale.h"

#include <cctype>
#include <cstdlib>

namespace {
std::string lower(std::string s)
{
    // std::tolower is undefined for negative values, hence the cast through unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

std::string DeviceLocale::rawText()
{
    for (const char* var : {"LOBTOSS_LOCALE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable set to "" counts as unset, and the search goes on.
        if (v && *v)
            return v;
    }
    return {};
}

DeviceLocale DeviceLocale::parse(std::string_view text)
{
    // Drops encoding and modifier: "de_DE.UTF-8@euro" becomes "de_DE".
    std::string s(text.substr(0, text.find_first_of(".@")));
    if (s.empty() || s == "C" || s == "POSIX")
        return {};
    // "de-DE" is as good as "de_DE".
    const std::size_t cut = s.find_first_of("_-");
    DeviceLocale out;
    out.language = lower(s.substr(0, cut));
    // "zh_TW" gives "tw" and so "zht"; plain "zh" has no country and becomes "zhs".
    out.country = cut == std::string::npos ? "" : lower(s.substr(cut + 1));
    // The localisation table tells the two Chinese scripts apart by region.
    if (out.language == "zh")
        out.language = (out.country == "tw" || out.country == "hk" || out.country == "mo") ? "zht" : "zhs";
    return out;
}

DeviceLocale DeviceLocale::current() { return parse(rawText()); }
