#pragma once
#include <functional>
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
// The same for an address the game made itself, which may also be a file: page of its content
// (the consent details).
bool openOwn(const std::string& url);

// The program that opens a page ("xdg-open"; a test names another). Missing from the PATH, not
// started, or ending with a failure: the failure handler hears of it, on the main thread.
void setOpener(const std::string& program);
void setFailureHandler(std::function<void(const std::string& url)> handler);

// Every address asked for, opened or recorded, oldest first.
const std::vector<std::string>& requests();
void clearRequests();

// A page address from the settings: the key's value, or the fallback; "" when the value is not an
// http(s) address. `{0}` in it is replaced by `argument` (which the caller has checked).
std::string pageFromSettings(const char* key, const char* fallback, const std::string& argument = {});

} // namespace DesktopBrowser
