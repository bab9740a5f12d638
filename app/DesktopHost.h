#pragma once
#include <string>

#include "services/Adapter.h"

// The desktop stand-in for the phone's native layer: toasts drawn in the game, store, help,
// social and share pages in the desktop's browser, the test store for purchases, the reward
// check, and the device facts (country and language from the locale, version from the build, a
// device identifier). Installed as the bridge's host for the whole process.
class DesktopHost : public AdapterHost {
public:
    static DesktopHost& instance();

    void send(const SentMessage& message) override;
    std::string getNationalCode() override;
    std::string getLanguageCode() override;
    std::string getVersionName() override;
    std::string getDeviceUuid() override;

    // A package name as store pages take it: letters, digits, '_' and dots between parts.
    static bool isPackageName(const std::string& name);
    // "ko_KR.UTF-8" -> {"ko", "kr"}; "C", "POSIX" and unset give two empty strings.
    static std::pair<std::string, std::string> localeOf(const std::string& raw);
};
