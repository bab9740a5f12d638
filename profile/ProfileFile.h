#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The save file around the profile text, little-endian: a signed 32-bit length N, the N bytes of
// UTF-8 JSON, and the signed 64-bit sum of those bytes taken as 0..255.
namespace ProfileFile {

std::vector<std::uint8_t> encode(const std::string& text);
// The text when the file would be accepted at load; otherwise null and `reason` tells why.
std::optional<std::string> decode(const std::vector<std::uint8_t>& bytes, std::string* reason);

} // namespace ProfileFile
