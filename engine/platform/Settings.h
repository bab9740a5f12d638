#pragma once
#include <string>
#include <string_view>

namespace engine {

// Stored key/value settings (ints, floats, strings) in "settings.json" of the data folder. Every
// change is written atomically, at once or, inside a SaveBatch, when the batch closes; a value set
// to what it already is writes nothing.
class Settings {
public:
    static int getInt(std::string_view key, int fallback = 0);
    static float getFloat(std::string_view key, float fallback = 0.0f);
    static std::string getString(std::string_view key, std::string_view fallback = {});
    static bool hasKey(std::string_view key);

    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Forgets the in-memory copy; the next access reads the file again (a restart, for tests).
    static void reload();
    static std::string filePath();
};

} // namespace engine
