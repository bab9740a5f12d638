#include "app/DesktopBrowser.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/Log.h"
#include "services/Config.h"

namespace {
bool& on()
{
    static bool value = false;
    return value;
}
std::vector<std::string>& asked()
{
    static std::vector<std::string> list;
    return list;
}
bool isWebAddress(const std::string& url)
{
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
        return false;
    for (const char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return false;
    }
    return true;
}
} // namespace

void DesktopBrowser::setEnabled(bool value) { on() = value; }
bool DesktopBrowser::enabled() { return on(); }
const std::vector<std::string>& DesktopBrowser::requests() { return asked(); }
void DesktopBrowser::clearRequests() { asked().clear(); }

std::string DesktopBrowser::pageFromSettings(const char* key, const char* fallback, const std::string& argument)
{
    std::string url = Config::getString(key, fallback);
    if (const std::size_t at = url.find("{0}"); at != std::string::npos)
        url.replace(at, 3, argument);
    return isWebAddress(url) ? url : std::string();
}

bool DesktopBrowser::open(const std::string& url)
{
    if (!isWebAddress(url)) {
        engine::Log::warn("browser: refused an address that is not a web page");
        return false;
    }
    asked().push_back(url);
    if (!on()) {
        engine::Log::info("browser: would open ", url);
        return true;
    }
    // Twice forked: the browser's launcher is nobody's child here and leaves no zombie behind.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (fork() == 0) {
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp("xdg-open", argv);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}
