#pragma once
#include <functional>
#include <string>

namespace engine {

// Process-wide facts the game asks the platform for.
class Application {
public:
    // The persistent data folder: $LOBTOSS_DATA_DIR, else on a Linux desktop $XDG_DATA_HOME/lobtoss
    // (~/.local/share/lobtoss), elsewhere SDL's per-user preference folder (an Android app's
    // internal storage).
    static const std::string& persistentDataPath();
    static void setPersistentDataPath(std::string path);

    // One game process writes a data folder at a time. The first to claim it holds a lock on a
    // file in it for the rest of its life (or until the folder is changed); a claim while another
    // live process holds it answers BUSY. Processes that only read need no claim.
    enum class DataClaim { OWNED, BUSY, UNLOCKED };
    // UNLOCKED: the folder cannot be locked at all (no lock file, no locking on that file system);
    // the caller decides whether to go on unguarded. The answer is kept for the folder.
    static DataClaim claimPersistentData();

    // Root of the game content: $LOBTOSS_CONTENT_DIR, else the installed share folder beside the
    // executable (../share/lobtoss/content), else the build tree's (content/ beside it).
    static const std::string& contentRoot();
    static void setContentRoot(std::string path);

    static std::string version();
    static bool isHeadless();
    static void setHeadless(bool headless);

    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    // Seconds of no input before the device may sleep; negative means never.
    static int sleepTimeout();
    static void setSleepTimeout(int seconds);

    // Opens a web page (or a file: address) in the desktop's browser and does not wait for it.
    // Headless nothing is launched; the address is only remembered, for tests and scripts.
    static void openURL(const std::string& url);
    // The desktop host's own way to open a page (which can tell the player when none opens);
    // without one the system's URL handler is asked.
    static void setURLOpener(std::function<void(const std::string&)> opener);
    static const std::string& lastOpenedURL();
    static void quit();
    static bool quitRequested();
    static void clearQuit();
    // From now on a SIGTERM (the system ending a game sent to the background) asks the game to
    // end: quitRequested() turns true, a blocking read of standard input returns, and the frames
    // of a headless run stop, so the caller saves and exits as after a quit.
    static void endOnTermination();
    static bool terminationRequested();
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Pixels at each edge of the view that a notch, a rounded corner or a home bar covers.
struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;
    bool operator==(const Insets&) const = default;
};

// Whole pixels of a drawable, counted from its bottom left.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Viewport&) const = default;
};

// The game's view in pixels and the part of it not covered by notches or rounded corners. In a
// window of another shape than the game the view is a part of the drawable, with bars round it;
// everything that lays out, aims or reads the pointer works in the view.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // In view pixels from the top left, y down: the view less the device's insets.
    static Rect safeArea();
    static Insets safeInsets();
    // The view is the whole drawable.
    static void setSize(int width, int height, float dpi = 160.0f);
    // A drawable with the view somewhere inside it.
    static void setView(int drawableWidth, int drawableHeight, Viewport view, float dpi);
    static Viewport view();
    static int drawableWidth();
    static int drawableHeight();
    static void setSafeArea(Rect area); // an empty rect means the whole screen
    // Kept across resizes; each edge is clamped so the safe area keeps some size.
    static void setSafeInsets(Insets insets);
};

} // namespace engine
