#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/object/Component.h"

// Whether this installation must ask for data-protection consent, and the answer. The country is
// the network country the device reports (on the desktop the locale's region); the answer lives
// in three stored settings, so it outlasts the profile file.
class GdprManager : public engine::Component {
public:
    static constexpr const char* KEY_COUNTRY = "GDPR_COUNTRY";
    static constexpr const char* KEY_AGREE = "GDPR_AGREE";
    static constexpr const char* KEY_CHECK_ON = "GDPR_CHECK_ON";
    static const std::array<const char*, 31> eu_country;

    // The one manager; a new one runs Init at once.
    static GdprManager& Instance();

    void awake() override;
    // Reads the country again and recomputes the flags (what creation does).
    void Init();
    // Once at start-up: true when consent must be asked now.
    bool checkGdprOn();
    void setAgree();
    void setDisAgree();
    // The consent details page in the browser.
    void goDetailView();
    // Where the details page lives: the setting as given when it is an address, else a file of
    // the content.
    static std::string detailsAddress();

    // True when the first two letters of `country` name a country of the list, in any case.
    static bool isEuCountry(std::string_view country);

    bool isEu = false;
    bool isNoCountryCode = false;
    bool isGDPROptionBtnOn = false;
    bool isGdprPopOn = false;
};
