/*
 * Keeps process-wide platform state in one lazily built AppState: the data folder and its lock,
 * the content root, the quit flags and the view geometry. The folder getters resolve their path on
 * first use and keep it; the setters replace what is kept. The claim on the data folder follows
 * that path, so choosing another folder drops the lock. A SIGTERM sets a separate flag that quit
 * requests are read together with. Screen answers from the stored view, deriving the safe area
 * from the insets or the insets from an explicit safe area.
 */
#include "engine/platform/Application.h"

#include <algorithm>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
// The lock file of the claimed data folder. Closing it (never LOCK_UN) gives the claim up: a forked
// child shares the open file and must not release its parent's lock.
struct DataLock {
    std::string folder;
    // Open only while the lock is held; -1 after a BUSY or UNLOCKED answer.
    int fd = -1;
    // Empty until a claim has been tried for `folder`.
    std::optional<Application::DataClaim> answer;

    // Clearing the answer as well makes the next claim try the lock again instead of repeating an
    // old result.
    void release()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        answer.reset();
        folder.clear();
    }
};

struct AppState {
    std::string dataPath;
    DataLock lock;
    std::string contentRoot;
    bool headless = true;
    bool quit = false;
    std::string lastURL;
    int targetFrameRate = 60;
    int sleepTimeout = -2;
    int width = 720;
    int height = 1280;
    float dpi = 160.0f;
    int drawableWidth = 720;
    int drawableHeight = 1280;
    int viewX = 0;
    int viewY = 0;
    Rect safeArea{};
    Insets insets{};
};
// Built on the first call, so code that runs before main can use it too. The string getters return
// references into it, and a later setter changes what those callers see.
AppState& st()
{
    static AppState s;
    return s;
}
} // namespace

const std::string& Application::persistentDataPath()
{
    AppState& s = st();
    // Only an empty path is looked up, so setting "" makes the next call search again.
    if (s.dataPath.empty()) {
        if (const char* env = std::getenv("LOBTOSS_DATA_DIR"); env && *env) {
            s.dataPath = env;
#if defined(__linux__) && !defined(__ANDROID__)
        } else if (std::string xdg = xdgDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); !xdg.empty()) {
            // Earlier versions kept it one level deeper; brought up once, before anything reads it.
            const DataMove m = moveOlderDataFolder(olderDataFolder(xdg), xdg);
            if (m.moved > 0)
                Log::info("moved the data of an earlier version into ", xdg);
            if (m.left > 0)
                Log::warn(m.left, " entries of ", olderDataFolder(xdg), " were left there: ", xdg,
                          " has newer ones of the same names");
            s.dataPath = std::move(xdg);
#endif
        } else if (char* pref = SDL_GetPrefPath("lobtoss", "LobToss")) {
            s.dataPath = pref;
            SDL_free(pref);
        } else {
            s.dataPath = (std::filesystem::temp_directory_path() / "lobtoss").string();
        }
        // SDL's path ends in a separator; "/data/lobtoss/" becomes "/data/lobtoss", while a bare
        // "/" is kept.
        while (s.dataPath.size() > 1 && s.dataPath.back() == '/')
            s.dataPath.pop_back();
        Files::makeDirectories(s.dataPath);
    }
    return s.dataPath;
}

void Application::setPersistentDataPath(std::string path)
{
    // Naming the claimed folder again keeps the lock. The comparison is of text, so another
    // spelling of the same folder gives the claim up.
    if (path != st().lock.folder)
        st().lock.release();
    st().dataPath = std::move(path);
    if (!st().dataPath.empty())
        Files::makeDirectories(st().dataPath);
}

Application::DataClaim Application::claimPersistentData()
{
    const std::string& folder = persistentDataPath();
    DataLock& lock = st().lock;
    // BUSY is repeated too: the lock is not tried again for this folder, even if its holder has
    // ended since.
    if (lock.answer && lock.folder == folder)
        return *lock.answer;
    lock.release();
    lock.folder = folder;
    const std::string path = folder + "/lobtoss.lock";
    // The lock is the claim, not the file: one left by an earlier run is simply opened again.
    // O_CLOEXEC keeps the descriptor out of programs started with exec, which would otherwise hold
    // the lock on.
    lock.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock.fd < 0) {
        Log::warn("cannot open ", path, " (", std::strerror(errno), "); saving unguarded");
        lock.answer = DataClaim::UNLOCKED;
        return *lock.answer;
    }
    int rc;
    // LOCK_NB answers at once instead of waiting for the holder; only a call interrupted by a
    // signal is repeated.
    do {
        rc = ::flock(lock.fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        // The descriptor stays open from here on, since closing it would end the claim.
        lock.answer = DataClaim::OWNED;
    } else if (errno == EWOULDBLOCK) {
        ::close(lock.fd);
        lock.fd = -1;
        lock.answer = DataClaim::BUSY;
    } else {
        // Logged before the close, which may overwrite errno.
        Log::warn("cannot lock ", path, " (", std::strerror(errno), "); saving unguarded");
        ::close(lock.fd);
        lock.fd = -1;
        lock.answer = DataClaim::UNLOCKED;
    }
    return *lock.answer;
}

const std::string& Application::contentRoot()
{
    AppState& s = st();
    if (s.contentRoot.empty()) {
        namespace fs = std::filesystem;
        // With an error code, is_directory answers false for a path it cannot examine instead of
        // throwing, and the search moves on.
        std::error_code ec;
        // Found from the executable, never from where it was built: an installed copy on the
        // machine that built it must read its own content.
        char* base = SDL_GetBasePath();
        // SDL may return null here; the current folder then stands in for the executable's.
        const fs::path exeDir = base ? fs::path(base) : fs::current_path(ec);
        SDL_free(base);
        // Installed: <prefix>/bin/lobtoss and <prefix>/share/lobtoss/content.
        const fs::path installed = (exeDir / LOBTOSS_CONTENT_FROM_BIN).lexically_normal();
        // The build tree: build/lobtoss beside build/content.
        const fs::path built = exeDir / "content";
        if (const char* env = std::getenv("LOBTOSS_CONTENT_DIR"); env && *env) {
            // Taken as given: unlike the folders below, it is not checked for existence.
            s.contentRoot = env;
        } else if (fs::is_directory(installed, ec)) {
            s.contentRoot = installed.string();
        } else if (fs::is_directory(built, ec)) {
            s.contentRoot = built.string();
#ifdef LOBTOSS_BUILD_CONTENT_DIR
        } else if (fs::is_directory(LOBTOSS_BUILD_CONTENT_DIR, ec)) {
            // Programs of the build tree's other folders (the test suites, the benchmarks).
            s.contentRoot = LOBTOSS_BUILD_CONTENT_DIR;
#endif
        } else {
            // Nothing was found, yet the installed path is returned, so callers cannot take the
            // result as proof that the folder exists.
            s.contentRoot = installed.string();
        }
    }
    return s.contentRoot;
}

void Application::setContentRoot(std::string path) { st().contentRoot = std::move(path); }
std::string Application::version() { return LOBTOSS_VERSION; }
bool Application::isHeadless() { return st().headless; }
void Application::setHeadless(bool headless) { st().headless = headless; }
int Application::targetFrameRate() { return st().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { st().targetFrameRate = fps; }
int Application::sleepTimeout() { return st().sleepTimeout; }
void Application::setSleepTimeout(int seconds) { st().sleepTimeout = seconds; }
namespace {
std::function<void(const std::string&)>& urlOpener()
{
    static std::function<void(const std::string&)> opener;
    return opener;
}
} // namespace

void Application::setURLOpener(std::function<void(const std::string&)> opener) { urlOpener() = std::move(opener); }

void Application::openURL(const std::string& url)
{
    // Remembered before the headless check, so lastOpenedURL() answers in both modes.
    st().lastURL = url;
    if (isHeadless())
        return;
    if (urlOpener()) {
        urlOpener()(url);
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        Log::warn("cannot open ", url, ": ", SDL_GetError());
}

const std::string& Application::lastOpenedURL() { return st().lastURL; }

namespace {
// The type a signal handler may write. The handler does nothing but set it, and nothing here
// resets it.
volatile std::sig_atomic_t terminated = 0;
void onTerminate(int) { terminated = 1; }
} // namespace

void Application::quit() { st().quit = true; }
// clearQuit() takes back only the game's own request; after a SIGTERM this stays true.
bool Application::quitRequested() { return st().quit || terminated; }

void Application::endOnTermination()
{
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a read waiting for the next line returns
    sigaction(SIGTERM, &action, nullptr);
}

bool Application::terminationRequested() { return terminated != 0; }
void Application::clearQuit() { st().quit = false; }

int Screen::width() { return st().width; }
int Screen::height() { return st().height; }
float Screen::dpi() { return st().dpi; }

// An explicit area is returned unchanged. Otherwise the insets are cut from the view: 720 by 1280
// with 100 at the top and 80 at the bottom gives x 0, y 100, width 720, height 1100.
Rect Screen::safeArea()
{
    const Rect& a = st().safeArea;
    if (a.width > 0 && a.height > 0)
        return a;
    const Insets i = safeInsets();
    return Rect{i.left, i.top, static_cast<float>(st().width) - i.left - i.right,
                static_cast<float>(st().height) - i.top - i.bottom};
}

Insets Screen::safeInsets()
{
    const Rect& a = st().safeArea;
    const float w = static_cast<float>(st().width), h = static_cast<float>(st().height);
    // The reverse of safeArea(), in the order top, right, bottom, left. An area reaching past the
    // view would give a negative inset, which becomes 0.
    if (a.width > 0 && a.height > 0)
        return {std::max(0.0f, a.y), std::max(0.0f, w - a.x - a.width), std::max(0.0f, h - a.y - a.height),
                std::max(0.0f, a.x)};
    // A quarter of the view at most from any edge: the safe area never turns inside out.
    Insets i = st().insets;
    // In a view 1280 high a top inset of 500 is cut to 320. Only the copy is clamped, so a later,
    // larger view can use more of the stored value.
    i.top = std::clamp(i.top, 0.0f, h * 0.25f);
    i.bottom = std::clamp(i.bottom, 0.0f, h * 0.25f);
    i.left = std::clamp(i.left, 0.0f, w * 0.25f);
    i.right = std::clamp(i.right, 0.0f, w * 0.25f);
    return i;
}

void Screen::setSafeInsets(Insets insets) { st().insets = insets; }

void Screen::setSize(int width, int height, float dpi) { setView(width, height, Viewport{0, 0, width, height}, dpi); }

void Screen::setView(int drawableWidth, int drawableHeight, Viewport view, float dpi)
{
    // The view's size becomes Screen's width and height; the drawable's is kept apart, with the
    // view's offset inside it.
    st().width = view.width;
    st().height = view.height;
    st().dpi = dpi;
    st().drawableWidth = drawableWidth;
    st().drawableHeight = drawableHeight;
    st().viewX = view.x;
    st().viewY = view.y;
}

Viewport Screen::view() { return {st().viewX, st().viewY, st().width, st().height}; }
int Screen::drawableWidth() { return st().drawableWidth; }
int Screen::drawableHeight() { return st().drawableHeight; }

void Screen::setSafeArea(Rect area) { st().safeArea = area; }

} // namespace engine
