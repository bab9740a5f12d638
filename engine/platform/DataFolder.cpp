/*
 * Builds data folder paths as strings, and moves the contents of an older folder into a newer one
 * by renaming entry by entry, counting what moved and what stayed.
 */
#include "engine/platform/DataFolder.h"

#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

std::string xdgDataFolder(const char* xdgDataHome, const char* home)
{
    if (xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "lobtoss").lexically_normal().string();
    if (home && *home)
        return (fs::path(home) / ".local" / "share" / "lobtoss").lexically_normal().string();
    return {};
}

std::string olderDataFolder(const std::string& dataFolder) { return (fs::path(dataFolder) / "LobToss").string(); }

DataMove moveOlderDataFolder(const std::string& from, const std::string& to)
{
    DataMove result;
    std::error_code ec;
    // is_directory follows links, so the second test is what keeps a symlink from being emptied as
    // if it were the old folder.
    if (!fs::is_directory(from, ec) || fs::is_symlink(from, ec))
        return result;
    fs::create_directories(to, ec);
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        const fs::path target = fs::path(to) / e.path().filename();
        std::error_code exists;
        // rename would silently replace an existing file. symlink_status doesn't follow links, so
        // even a dangling link counts as a taken name.
        if (fs::symlink_status(target, exists).type() != fs::file_type::not_found) {
            ++result.left;
            continue;
        }
        std::error_code moved;
        fs::rename(e.path(), target, moved);
        if (moved)
            ++result.left;
        else
            ++result.moved;
    }
    // Failed renames count as left too.
    if (result.left == 0)
        fs::remove(from, ec);
    return result;
}

} // namespace engine
