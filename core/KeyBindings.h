#pragma once
#include <array>
#include <string>

#include "engine/input/Input.h"

// The keys that aim and throw without a finger, as the player bound them. Each is stored in the
// settings file under its own name ("KEY_THROW": "space"); a key left unbound there keeps its
// default. Escape (the back key), Enter and Tab move through the menus and are never bound.
class KeyBindings {
public:
    enum Action { AIM_LEFT, AIM_RIGHT, AIM_FAR, AIM_NEAR, THROW, ACTION_COUNT };

    static engine::Key key(Action action);
    static engine::Key defaultKey(Action action);
    // Binds `key` to `action`; an action that had the key takes this one's old key, so no key
    // does two things. False, and nothing changes, for a key that is never bound.
    static bool bind(Action action, engine::Key key);
    static bool bindable(engine::Key key);
    // Every action back to its default key.
    static void resetAll();

    // "KEY_AIM_LEFT" and so on: the key in the settings file.
    static std::string settingKey(Action action);
    // What a key cap shows: "←", "Space", "A".
    static std::string capOf(engine::Key key);

    static bool held(Action action) { return engine::Input::getKey(key(action)); }
};
