/*
 * Decides from the device's country whether consent must be asked and keeps the answer in stored
 * settings. Init derives the flags, checkGdprOn then uses them to decide, and setAgree or
 * setDisAgree records the reply, so Init has to come first; awake sees to that.
 */
#include "services/GdprManager.h"

#include <cctype>

#include "engine/object/Singleton.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "services/Def.h"
#include "services/DeviceLocale.h"

using engine::Settings;

// Codes must be upper case, as isEuCountry raises only its argument. Keep the size equal to the
// entries: a larger one leaves null pointers that the loop would read.
const std::array<const char*, 31> GdprManager::eu_country = {
    "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB", "GR", "HR", "HU", "IE",
    "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "IS", "LI", "NO"};

GdprManager& GdprManager::Instance() { return engine::singleton<GdprManager>(); }

void GdprManager::awake() { Init(); }

bool GdprManager::isEuCountry(std::string_view country)
{
    // Guards the two reads below; an empty country is simply not listed.
    if (country.size() < 2)
        return false;
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(country[0])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(country[1])));
    for (const char* c : eu_country) {
        if (c[0] == a && c[1] == b)
            return true;
    }
    return false;
}

void GdprManager::Init()
{
    isEu = isNoCountryCode = isGDPROptionBtnOn = isGdprPopOn = false;
    // A phone reports "null" without a cellular network; the desktop has no region then.
    std::string reported = DeviceLocale::current().country;
    Settings::setString(KEY_COUNTRY, reported);
    isGDPROptionBtnOn = Settings::getInt(KEY_AGREE, 0) != 0;
    isEu = isEuCountry(Settings::getString(KEY_COUNTRY));
    isNoCountryCode = reported.empty() || reported == "null";
    isGdprPopOn = false;
}

bool GdprManager::checkGdprOn()
{
    // A missing setting counts as 1, so a new installation is asked.
    if (Settings::getInt(KEY_CHECK_ON, 1) == 0)
        return false;
    if (!isNoCountryCode && isEu) {
        isGDPROptionBtnOn = true;
        isGdprPopOn = true;
        // Nothing is stored yet, so closing the game without an answer brings the question back at
        // the next start.
        return true;
    }
    // Outside the list (or no network) the question never comes back on this installation.
    Settings::setInt(KEY_AGREE, 0);
    Settings::setInt(KEY_CHECK_ON, 0);
    isGDPROptionBtnOn = false;
    return false;
}

void GdprManager::setAgree()
{
    Settings::setInt(KEY_AGREE, 1);
    Settings::setInt(KEY_CHECK_ON, 0);
    isGDPROptionBtnOn = true;
}

void GdprManager::setDisAgree()
{
    Settings::setInt(KEY_AGREE, 0);
    // Unlike agreeing, declining leaves the check on, and the next start asks again.
    Settings::setInt(KEY_CHECK_ON, 1);
    isGDPROptionBtnOn = false;
}

std::string GdprManager::detailsAddress()
{
    const std::string page = Def::CONSENT_PAGE();
    if (page.find("://") != std::string::npos)
        return page;
    return "file://" + engine::Application::contentRoot() + "/Web/" + page;
}

void GdprManager::goDetailView() { engine::Application::openURL(detailsAddress()); }
