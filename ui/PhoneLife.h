#pragma once
#include <string>

// What a phone's system does to a running game, and what the game does about it. Sent away (a
// call, the home button, another window taking the focus, the window minimised) it stops at once:
// a level in play gets the pause popup, there when the player comes back (an online match never
// pauses: its turn clock runs on, as the match's rules say), the music stops, and the profile is
// written, since a game in the background may be killed without a word. Back, the music plays
// again; the pause popup waits for the player. Short of memory, it frees the caches it can
// rebuild: pictures no view holds and opened fonts.
class PhoneLife {
public:
    enum class Event { FOCUS_LOST, FOCUS_GAINED, MINIMISED, RESTORED, BACKGROUND, FOREGROUND, LOW_MEMORY };

    static void handle(Event event);
    // "focus-lost", "focus-gained", "minimised", "restored", "background", "foreground", "low-memory".
    static bool parse(const std::string& word, Event& out);
    static const char* words();

    static bool isAway();
    // Writes the profile when it is the player's (read at start-up): on going away and at the end
    // of a game the system ended.
    static void saveProfile();

    struct Freed {
        int pictures = 0; // cached pictures dropped
        int fonts = 0;    // fonts closed
    };
    static Freed freeCaches();
    static const Freed& lastFreed();

    // Back to a game in front (tests).
    static void reset();
};
