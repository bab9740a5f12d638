#pragma once
#include <string>

namespace engine {

// Where a desktop player's data lives: $XDG_DATA_HOME/lobtoss, or ~/.local/share/lobtoss when
// that is unset or not an absolute path (the XDG rule); empty when there is no home either.
std::string xdgDataFolder(const char* xdgDataHome, const char* home);

// The folder earlier versions kept the data in (SDL's preference path, one level deeper:
// <data folder>/LobToss).
std::string olderDataFolder(const std::string& dataFolder);

struct DataMove {
    int moved = 0; // entries moved into the new folder
    int left = 0;  // entries left behind: the new folder has one of that name already
};
// Moves each entry of `from` into `to` unless `to` already has one of that name (newer data is
// never overwritten), then removes `from` if nothing was left in it. Nothing happens when `from`
// is no folder, so it runs once in effect: the next start finds nothing to move.
DataMove moveOlderDataFolder(const std::string& from, const std::string& to);

} // namespace engine
