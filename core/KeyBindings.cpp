/*
 * Works out which key serves each action by reading the settings afresh on every query, so a
 * changed setting counts at the next one and nothing here needs refreshing. Reads go through
 * resolved(), which settles clashes over all the actions together; bind() and resetAll() only
 * change what is stored. bindable() guards both ways in: a key it refuses can neither be bound nor
 * be taken from the file.
 */
#include "core/KeyBindings.h"

#include <array>
#include <cctype>

#include "engine/platform/SaveBatch.h"
#include "engine/platform/Settings.h"

using engine::Key;

namespace {
constexpr const char* SETTING_NAMES[] = {"KEY_AIM_LEFT", "KEY_AIM_RIGHT", "KEY_AIM_FAR", "KEY_AIM_NEAR", "KEY_THROW"};
constexpr Key DEFAULTS[] = {Key::LEFT, Key::RIGHT, Key::UP, Key::DOWN, Key::SPACE};
// Both tables are indexed by Action, so their order must follow the enum; only their lengths are
// checked here.
static_assert(std::size(SETTING_NAMES) == KeyBindings::ACTION_COUNT && std::size(DEFAULTS) == KeyBindings::ACTION_COUNT);

// The key stored for an action, when it names a key that may be bound.
bool stored(KeyBindings::Action action, Key& key)
{
    const std::string name = engine::Settings::getString(SETTING_NAMES[action]);
    Key named{};
    if (name.empty() || !engine::keyNamed(name, named) || !KeyBindings::bindable(named))
        return false;
    key = named;
    return true;
}

// Every action's key. `bind` never stores one key twice, but a file edited by hand may: stored
// keys go first, in the actions' order, the first keeping a key named twice; the rest take their
// defaults, or, where a stored key took that, the first key nobody has.
std::array<Key, KeyBindings::ACTION_COUNT> resolved()
{
    std::array<Key, KeyBindings::ACTION_COUNT> keys{};
    std::array<bool, KeyBindings::ACTION_COUNT> set{};
    const auto taken = [&](Key k) {
        // Entries not yet set still hold the zero Key, so they must not count as taken.
        for (int a = 0; a < KeyBindings::ACTION_COUNT; ++a)
            if (set[a] && keys[a] == k)
                return true;
        return false;
    };
    for (int a = 0; a < KeyBindings::ACTION_COUNT; ++a) {
        Key k{};
        if (stored(static_cast<KeyBindings::Action>(a), k) && !taken(k)) {
            keys[a] = k;
            set[a] = true;
        }
    }
    for (int a = 0; a < KeyBindings::ACTION_COUNT; ++a) {
        if (set[a])
            continue;
        Key k = DEFAULTS[a];
        // With THROW stored as the left key and AIM_LEFT not stored, LEFT is gone, so AIM_LEFT
        // walks the enum from 0 to the first bindable key not taken.
        for (int i = 0; taken(k) && i < static_cast<int>(Key::COUNT); ++i) {
            if (KeyBindings::bindable(static_cast<Key>(i)))
                k = static_cast<Key>(i);
        }
        keys[a] = k;
        set[a] = true;
    }
    return keys;
}
} // namespace

std::string KeyBindings::settingKey(Action action) { return SETTING_NAMES[action]; }

Key KeyBindings::defaultKey(Action action) { return DEFAULTS[action]; }

bool KeyBindings::bindable(Key key)
{
    switch (key) {
    case Key::ESCAPE:
    case Key::RETURN:
    case Key::TAB:
    case Key::F11:
    case Key::BACKSPACE:
    case Key::COUNT: return false;
    default: return true;
    }
}

Key KeyBindings::key(Action action) { return resolved()[action]; }

bool KeyBindings::bind(Action action, Key key)
{
    if (!bindable(key))
        return false;
    // Read before anything is written, since the swap needs it: from the defaults, binding THROW
    // to LEFT stores SPACE for AIM_LEFT, then LEFT for THROW.
    const Key old = KeyBindings::key(action);
    engine::SaveBatch batch;
    for (int other = 0; other < ACTION_COUNT; ++other) {
        if (other != action && KeyBindings::key(static_cast<Action>(other)) == key)
            engine::Settings::setString(SETTING_NAMES[other], engine::keyName(old));
    }
    engine::Settings::setString(SETTING_NAMES[action], engine::keyName(key));
    return true;
}

void KeyBindings::resetAll()
{
    engine::SaveBatch batch;
    // Deleting the entries, not storing the defaults, lets resolved() fall back to DEFAULTS.
    for (const char* name : SETTING_NAMES)
        engine::Settings::deleteKey(name);
}

std::string KeyBindings::capOf(Key key)
{
    switch (key) {
    case Key::LEFT: return "\u2190";
    case Key::RIGHT: return "\u2192";
    case Key::UP: return "\u2191";
    case Key::DOWN: return "\u2193";
    case Key::SPACE: return "Space";
    case Key::SHIFT: return "Shift";
    case Key::CTRL: return "Ctrl";
    case Key::PAGE_UP: return "PgUp";
    case Key::PAGE_DOWN: return "PgDn";
    default: break;
    }
    std::string name = engine::keyName(key);
    // toupper needs a value in unsigned char's range; a negative char would be undefined
    // behaviour.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}
