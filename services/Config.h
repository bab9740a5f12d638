#pragma once
#include <string>
#include <string_view>

// Service identifiers and addresses, read from "config.json" in the data folder. A key that is
// missing (or a missing file) gives the built-in default. Values are never logged: some are keys.
class Config {
public:
    static std::string getString(std::string_view key, std::string_view fallback);
    static std::string filePath();
    // Forgets the cached file; the next read loads it again.
    static void reload();
};
