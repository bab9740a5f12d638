/*
 * Decides whether an address may be opened, records it, and hands it to an outside program in a
 * child process. Both public ways in, open and openOwn, filter the address first and then meet in
 * launch, so a refused address is never recorded. The state is a handful of function-local
 * statics. A failure found before the child starts is told at once, while one found afterwards
 * comes back through the main thread's queue.
 */
#include "app/DesktopBrowser.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cerrno>
#include <thread>

#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"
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
std::string& opener()
{
    static std::string program = "xdg-open";
    return program;
}
std::function<void(const std::string&)>& failed()
{
    static std::function<void(const std::string&)> handler;
    return handler;
}
void tellFailed(const std::string& url)
{
    engine::Log::warn("browser: ", opener(), " could not open ", url);
    if (failed())
        failed()(url);
}
// Whether the program can be started: a path as it is, a bare name from a folder of $PATH.
bool canRun(const std::string& program)
{
    // A name with a slash is tested directly, as execvp would also skip the PATH search for it.
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // The bound is <= so that an empty last entry is still visited: "/bin:" gives "/bin", then ""
    // at from = 5. An empty entry means the current folder, hence ".".
    for (std::size_t from = 0; from <= dirs.size();) {
        std::size_t to = dirs.find(':', from);
        if (to == std::string::npos)
            to = dirs.size();
        const std::string dir = to > from ? dirs.substr(from, to - from) : ".";
        if (access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        from = to + 1;
    }
    return false;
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

namespace DesktopBrowser {
bool launch(const std::string& url);
}

void DesktopBrowser::setEnabled(bool value) { on() = value; }
void DesktopBrowser::setOpener(const std::string& program) { opener() = program; }
void DesktopBrowser::setFailureHandler(std::function<void(const std::string&)> handler) { failed() = std::move(handler); }
bool DesktopBrowser::enabled() { return on(); }
const std::vector<std::string>& DesktopBrowser::requests() { return asked(); }
void DesktopBrowser::clearRequests() { asked().clear(); }

std::string DesktopBrowser::pageFromSettings(const char* key, const char* fallback, const std::string& argument)
{
    std::string url = Config::getString(key, fallback);
    // Only the first "{0}" is filled, and the check comes after filling, so an argument containing
    // a space turns the whole result into "".
    if (const std::size_t at = url.find("{0}"); at != std::string::npos)
        url.replace(at, 3, argument);
    return isWebAddress(url) ? url : std::string();
}

bool DesktopBrowser::openOwn(const std::string& url)
{
    if (url.rfind("file://", 0) == 0) {
        // Unlike a web address, a file address may contain plain spaces; control characters are
        // still refused.
        for (const char c : url) {
            if (static_cast<unsigned char>(c) < ' ' || c == 0x7f)
                return false;
        }
        return launch(url);
    }
    return open(url);
}

bool DesktopBrowser::open(const std::string& url)
{
    if (!isWebAddress(url)) {
        engine::Log::warn("browser: refused an address that is not a web page");
        return false;
    }
    return launch(url);
}

bool DesktopBrowser::launch(const std::string& url)
{
    // Recorded before the switch is looked at, so the list is the same whether or not pages really
    // open.
    asked().push_back(url);
    if (!on()) {
        engine::Log::info("browser: would open ", url);
        return true;
    }
    const std::string program = opener();
    if (!canRun(program)) {
        tellFailed(url);
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        tellFailed(url);
        return false;
    }
    if (child == 0) {
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
        // execvp returns only when it fails. _exit then ends the child without running the
        // parent's exit handlers or flushing its copied buffers, and the non-zero 127 reaches the
        // reaping thread as a failure.
        execvp(program.c_str(), argv);
        _exit(127);
    }
    // The launcher may take its time (or wait for the browser): a thread of its own reaps it, so
    // no zombie stays behind, and a failure is told on the main thread.
    std::thread([child, url] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            engine::MainThreadQueue::post([url] { tellFailed(url); });
    }).detach();
    return true;
}
