#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

class Files {
public:
    static std::optional<Bytes> read(const std::string& path);
    static std::optional<std::string> readText(const std::string& path);
    static bool exists(const std::string& path);
    static bool remove(const std::string& path);
    static bool makeDirectories(const std::string& path);

    // Plain write, no sync: for build outputs that are made again from their sources.
    static bool write(const std::string& path, const Bytes& bytes);
    static bool write(const std::string& path, std::string_view text);

    // Writes a temporary file beside `path`, flushes and fsyncs it, then renames it over `path`:
    // a crash at any point leaves either the old file or the new one, never half of one.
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
