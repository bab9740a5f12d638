#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Files.h"

namespace engine {

// Game content by path under the content root. A name without an extension ("Map/12",
// "flag/kr") resolves to the first existing file among the known extensions ("Map/12.bytes").
// Names are relative and may not climb out of the root.
class Resources {
public:
    static std::optional<std::string> resolve(std::string_view name);
    static bool exists(std::string_view name) { return resolve(name).has_value(); }
    static std::optional<Bytes> loadBytes(std::string_view name, std::size_t limit = ReadLimit::ASSET);
    static std::optional<std::string> loadText(std::string_view name, std::size_t limit = ReadLimit::ASSET);
    // Names ("Text/Shop") of the files directly in a content folder whose extension is `ext`
    // (".xml"), sorted so every run sees them in one order; none when the folder is missing.
    static std::vector<std::string> list(std::string_view folder, std::string_view ext);
};

} // namespace engine
