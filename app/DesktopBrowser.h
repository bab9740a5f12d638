#pragma once
#include <string>
#include <vector>

// Opens web pages in the desktop's browser. Only the windowed game opens anything: headless runs,
// tests and scripts record what would have opened instead.
namespace DesktopBrowser {

// Whether pages really open (the windowed game switches it on).
void setEnabled(bool on);
bool enabled();

// Opens an http or https address; anything else is refused. The address goes to xdg-open as one
// argument (no shell), so no character of it is ever read as a command.
bool open(const std::string& url);

// Every address asked for, opened or recorded, oldest first.
const std::vector<std::string>& requests();
void clearRequests();

// A page address from the settings: the key's value, or the fallback; "" when the value is not an
// http(s) address. `{0}` in it is replaced by `argument` (which the caller has checked).
std::string pageFromSettings(const char* key, const char* fallback, const std::string& argument = {});

} // namespace DesktopBrowser
