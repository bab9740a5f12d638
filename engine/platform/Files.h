#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// The most one read takes in, by kind of file: a damaged or hostile file costs a refusal, not
// the machine's memory.
struct ReadLimit {
    static constexpr std::size_t PROFILE = std::size_t{1} << 20; // a save file, the settings
    static constexpr std::size_t LEVEL = std::size_t{1} << 20;   // a level file and its lists
    static constexpr std::size_t TABLE = std::size_t{16} << 20;  // text tables, the localisation
    static constexpr std::size_t ASSET = std::size_t{64} << 20;  // pictures, sounds, fonts
};

class Files {
public:
    // Regular files only: a folder, a FIFO or a device is refused without blocking, and so is a
    // file larger than `limit`. On refusal `why` (when given) says why in a few words.
    static std::optional<Bytes> read(const std::string& path, std::size_t limit = ReadLimit::ASSET,
                                     std::string* why = nullptr);
    static std::optional<std::string> readText(const std::string& path, std::size_t limit = ReadLimit::ASSET,
                                               std::string* why = nullptr);
    static bool exists(const std::string& path);
    static bool remove(const std::string& path);
    static bool makeDirectories(const std::string& path);

    // Plain write, no sync: for build outputs that are made again from their sources.
    static bool write(const std::string& path, const Bytes& bytes);
    static bool write(const std::string& path, std::string_view text);

    // Writes a temporary file of its own beside `path`, fsyncs it, then renames it over `path`:
    // a crash at any point leaves either the old file or the new one, never half of one, and two
    // writers at once never rename each other's half-written files into place.
    static bool writeAtomic(const std::string& path, const void* data, std::size_t size);
    static bool writeAtomic(const std::string& path, const Bytes& bytes)
    {
        return writeAtomic(path, bytes.data(), bytes.size());
    }
    static bool writeAtomic(const std::string& path, std::string_view text)
    {
        return writeAtomic(path, text.data(), text.size());
    }

    // Test seam: called after the temporary file is complete and before the rename. A hook that
    // ends the process simulates a crash at the worst moment.
    static void setBeforeRenameHook(std::function<void(const std::string& tempPath)> hook);
};

} // namespace engine
