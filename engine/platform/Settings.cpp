/*
 * Keeps the settings as one JSON object in memory, read from the file on first access. Getters
 * look a key up there and fall back when it is missing or of the wrong kind. Setters and deletions
 * change the object first and then ask SaveBatch for a write, which puts out the whole object, not
 * the single key.
 */
#include "engine/platform/Settings.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/SaveBatch.h"

namespace engine {
namespace {
struct Store {
    bool loaded = false;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
};

Store& store()
{
    static Store s;
    if (!s.loaded) {
        // Set before the read, so a missing or damaged file is tried once and not on every access.
        s.loaded = true;
        s.values = nlohmann::ordered_json::object();
        if (auto text = Files::readText(Settings::filePath(), ReadLimit::PROFILE)) {
            // With exceptions off, bad text gives a discarded value, which fails the object test
            // below just as a valid array or number does.
            auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
            if (parsed.is_object())
                s.values = std::move(parsed);
            else
                Log::warn("settings file is damaged; starting from defaults");
        }
    }
    return s;
}

void writeNow() { Files::writeAtomic(Settings::filePath(), store().values.dump(1)); }

// The store is static, so its address is a stable owner key: ten changes in a batch end in one
// write of the final values.
void save() { SaveBatch::defer(&store(), writeNow); }

// A value set to what it already is writes nothing.
template <class T>
void set(std::string_view key, T value)
{
    auto& values = store().values;
    const std::string k(key);
    auto it = values.find(k);
    if (it != values.end() && *it == nlohmann::ordered_json(value))
        return;
    values[k] = std::move(value);
    save();
}

template <class T>
T get(std::string_view key, T fallback)
{
    const auto& v = store().values;
    auto it = v.find(std::string(key));
    if (it == v.end())
        return fallback;
    if constexpr (std::is_same_v<T, std::string>) {
        return it->is_string() ? it->template get<std::string>() : fallback;
    } else {
        // Numbers convert between kinds: a stored 2.5 read as an int gives 2.
        return it->is_number() ? it->template get<T>() : fallback;
    }
}
} // namespace

std::string Settings::filePath() { return Application::persistentDataPath() + "/settings.json"; }
int Settings::getInt(std::string_view key, int fallback) { return get<int>(key, fallback); }
float Settings::getFloat(std::string_view key, float fallback) { return get<float>(key, fallback); }

std::string Settings::getString(std::string_view key, std::string_view fallback)
{
    return get<std::string>(key, std::string(fallback));
}

bool Settings::hasKey(std::string_view key) { return store().values.contains(std::string(key)); }

void Settings::setInt(std::string_view key, int value) { set(key, value); }
void Settings::setFloat(std::string_view key, float value) { set(key, value); }
void Settings::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

void Settings::deleteKey(std::string_view key)
{
    // `erase` returns how many entries it removed, so deleting an absent key writes nothing.
    if (store().values.erase(std::string(key)))
        save();
}

void Settings::deleteAll()
{
    store().values = nlohmann::ordered_json::object();
    save();
}

void Settings::reload() { store() = Store{}; }

} // namespace engine
