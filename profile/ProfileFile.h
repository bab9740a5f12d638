#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profile/PlayerInfo.h"

// The save file around the profile text, little-endian: a signed 32-bit length N, the N bytes of
// UTF-8 JSON, and the signed 64-bit sum of those bytes taken as 0..255.
namespace ProfileFile {

std::vector<std::uint8_t> encode(const std::string& text);
// The text when the file would be accepted at load; otherwise null and `reason` tells why.
std::optional<std::string> decode(const std::vector<std::uint8_t>& bytes, std::string* reason);

// Highest save_version a profile is taken at: every save raises it by one, so a text near the
// top of int would overflow within a run.
constexpr int MAX_SAVE_VERSION = 1 << 30;

// The one decision of whether a profile text is usable, for the save file, the cloud copy and
// `profile check` alike: it decodes with every value of its kind, at a version a profile can
// stand at. `out` (when given) receives the profile.
bool checkText(const std::string& text, PlayerInfo::Saved* out, std::string* reason);
// The same for a save file on disk: readable, within its size limit, framed and summed right.
// The text on success.
std::optional<std::string> checkFile(const std::string& path, PlayerInfo::Saved* out, std::string* reason);

// Unusable save files are renamed beside the profile as "<name>.unreadable-<UTC time>"; this many
// of them are kept, the oldest dropped first.
constexpr int UNREADABLE_KEPT = 3;
// Moves `path` aside; the new path, or empty (and `why`) when it could not be moved.
std::string moveAside(const std::string& path, std::string* why);

} // namespace ProfileFile
