#pragma once
#include <string>
#include <string_view>

// The device's language and country as the phone would report them, read from the desktop's
// locale. LOBTOSS_LOCALE ("ko_KR", "de_DE.UTF-8") wins over LC_ALL, LC_MESSAGES and LANG, so a
// test or a player can start the game as if elsewhere. The bridge's language and country answers
// and the consent check both read it here.
struct DeviceLocale {
    std::string language; // lower case, "" when unknown; "zhs"/"zht" for the two Chinese scripts
    std::string country;  // lower case ISO code, "" when unknown

    static DeviceLocale current();
    // "ko_KR.UTF-8" -> {"ko", "kr"}; "C", "POSIX" and "" give nothing.
    static DeviceLocale parse(std::string_view text);
    // The raw text the locale came from ("" when none is set).
    static std::string rawText();
};
