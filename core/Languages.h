#pragma once
#include <array>
#include <string_view>

// The game's languages by code, in the order of the localisation table's columns.
struct Languages {
    static constexpr auto CODES = std::to_array<const char*>(
        {"ko", "en", "ja", "zhs", "zht", "de", "it", "es", "fr", "id", "pt", "vi", "tr", "th", "ru", "hi"});
    static constexpr int COUNT = static_cast<int>(CODES.size());
    // Each language in its own words, as the language picker shows them.
    static constexpr auto OWN_NAMES = std::to_array<const char*>(
        {"한국어", "English", "日本語", "简体中文", "繁體中文", "Deutsch", "Italiano", "Español", "Français",
         "Bahasa Indonesia", "Português", "Tiếng Việt", "Türkçe", "ภาษาไทย", "Русский", "हिन्दी"});
    static_assert(OWN_NAMES.size() == CODES.size());
    static constexpr int ENGLISH = 1;

    // The column of a code: one of CODES exactly, else English.
    static constexpr int indexOf(std::string_view code)
    {
        for (int i = 0; i < COUNT; ++i) {
            if (code == CODES[static_cast<std::size_t>(i)])
                return i;
        }
        return ENGLISH;
    }
};
