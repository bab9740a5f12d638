#pragma once
#include <string>

#include "engine/object/Delegate.h"

// What the game below the screens asks of them. The screen manager lives above the game and
// subscribes at start-up; without it (a bare test of the game) the requests go nowhere.
struct ScreenRequests {
    // Open the popup of this name (one of UIScreens' names).
    static engine::Delegate<const std::string&>& openPopup()
    {
        static engine::Delegate<const std::string&> d;
        return d;
    }
    // Close every open popup (a new throw starts).
    static engine::Delegate<>& closePopups()
    {
        static engine::Delegate<> d;
        return d;
    }
    // The device's back key, after the game had its say.
    static engine::Delegate<>& backKey()
    {
        static engine::Delegate<> d;
        return d;
    }
    // The player's language changed; the column of the localisation table.
    static engine::Delegate<int>& languageChanged()
    {
        static engine::Delegate<int> d;
        return d;
    }
};
