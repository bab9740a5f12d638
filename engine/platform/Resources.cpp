/*
 * Turns content names into paths under the content root and reads what they point to. `loadText`
 * builds on `loadBytes` and that on `resolve`, so a refused name and a missing file both come back
 * empty without a word, while a file that was found but could not be read also leaves a warning.
 * `list` scans a folder itself, behind the same name check, and drops the extensions.
 */
#include "engine/platform/Resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
// Tried in this order, the bare name first: with both "Map/12.bytes" and "Map/12.txt" present,
// "Map/12" gives the .bytes file.
constexpr const char* EXTENSIONS[] = {"", ".bytes", ".txt", ".xml", ".json", ".png", ".webp", ".wav", ".ttf", ".otf"};

bool safeName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    // Whole components are compared, so "a/../b" is refused even though it stays inside the root,
    // while "a..b" passes.
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..")
            return false;
    }
    return true;
}
} // namespace

std::optional<std::string> Resources::resolve(std::string_view name)
{
    if (!safeName(name))
        return std::nullopt;
    const std::string base = Application::contentRoot() + "/" + std::string(name);
    for (const char* ext : EXTENSIONS) {
        std::string candidate = base + ext;
        if (Files::exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<Bytes> Resources::loadBytes(std::string_view name, std::size_t limit)
{
    auto path = resolve(name);
    if (!path)
        return std::nullopt;
    std::string why;
    auto bytes = Files::read(*path, limit, &why);
    if (!bytes)
        Log::warn("cannot load ", name, ": ", why);
    return bytes;
}

std::optional<std::string> Resources::loadText(std::string_view name, std::size_t limit)
{
    auto bytes = loadBytes(name, limit);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::vector<std::string> Resources::list(std::string_view folder, std::string_view ext)
{
    std::vector<std::string> names;
    if (!safeName(folder))
        return names;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(Application::contentRoot()) / std::string(folder);
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& path = it->path();
        if (it->is_regular_file(ec) && path.extension() == ext)
            names.push_back(std::string(folder) + "/" + path.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace engine
