/*
 * Frames a profile text as save-file bytes, takes such bytes apart again, decides whether a
 * profile is usable, and renames an unusable file out of the way. A check from disk runs as a
 * chain: read the file, decode its frame, then parse and judge the text; the first step that fails
 * ends the chain and supplies the reason. The text check also stands alone, for text that has no
 * frame around it. Moving aside never looks at the content, so the caller must have judged the
 * file first.
 */
#include "profile/ProfileFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <sys/stat.h>

#include "engine/platform/Files.h"

namespace ProfileFile {

// For "{}" the result is 14 bytes: 2 0 0 0, then 123 125, then 248 and seven zeros. Shifting puts
// the lowest byte first whatever the machine's own byte order, and decode reads it back the same
// way.
std::vector<std::uint8_t> encode(const std::string& text)
{
    std::vector<std::uint8_t> out(4 + text.size() + 8);
    const auto n = static_cast<std::int32_t>(text.size());
    std::int64_t sum = 0;
    // Plain char may be signed: the UTF-8 byte 0xC3 would then add -61 instead of 195, and decode,
    // which sums unsigned bytes, would refuse the file.
    for (unsigned char c : text)
        sum += c;
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
    std::memcpy(out.data() + 4, text.data(), text.size());
    for (int i = 0; i < 8; ++i)
        out[4 + text.size() + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((static_cast<std::uint64_t>(sum) >> (8 * i)) & 0xFF);
    return out;
}

std::optional<std::string> decode(const std::vector<std::uint8_t>& bytes, std::string* reason)
{
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (bytes.size() < 4)
        return fail("the file is shorter than its length field");
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i)
        raw |= static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(i)]) << (8 * i);
    const auto n = static_cast<std::int32_t>(raw);
    if (n < 0)
        return fail("the text length is negative");
    // The sum is taken in 64 bits so that a length near 2147483647 cannot wrap. Once this passes,
    // the loops below stay inside the buffer. Bytes after the byte sum are ignored.
    if (bytes.size() < 12 + static_cast<std::uint64_t>(n))
        return fail("the file is shorter than its text and byte sum");
    std::int64_t sum = 0;
    for (std::size_t i = 4; i < 4 + static_cast<std::size_t>(n); ++i)
        sum += bytes[i];
    std::uint64_t stored = 0;
    for (int i = 0; i < 8; ++i)
        stored |= static_cast<std::uint64_t>(bytes[4 + static_cast<std::size_t>(n) + static_cast<std::size_t>(i)])
                  << (8 * i);
    if (static_cast<std::int64_t>(stored) != sum)
        return fail("the byte sum does not match the text");
    return std::string(bytes.begin() + 4, bytes.begin() + 4 + n);
}

bool checkText(const std::string& text, PlayerInfo::Saved* out, std::string* reason)
{
    // Parsed into a local first, so `out` keeps its old content when the text is refused.
    PlayerInfo::Saved saved;
    std::string why;
    if (!PlayerInfo::readSaved(text, saved, &why)) {
        if (reason)
            *reason = why;
        return false;
    }
    // A new profile stands at version 0; an older text would never be taken.
    if (saved._saveVersion < 0 || saved._saveVersion > MAX_SAVE_VERSION) {
        if (reason)
            *reason = "save_version " + std::to_string(saved._saveVersion) +
                      (saved._saveVersion < 0 ? " is older than a new profile"
                                              : " is above " + std::to_string(MAX_SAVE_VERSION));
        return false;
    }
    if (out)
        *out = std::move(saved);
    return true;
}

std::optional<std::string> checkFile(const std::string& path, PlayerInfo::Saved* out, std::string* reason)
{
    std::string why;
    auto bytes = engine::Files::read(path, engine::ReadLimit::PROFILE, &why);
    if (!bytes) {
        if (reason)
            *reason = why;
        return std::nullopt;
    }
    // decode and checkText fill `reason` themselves, so only the read failure above copies it.
    auto text = decode(*bytes, reason);
    if (!text || !checkText(*text, out, reason))
        return std::nullopt;
    return text;
}

std::string moveAside(const std::string& path, std::string* why)
{
    namespace fs = std::filesystem;
    const fs::path from(path);
    const std::string prefix = from.filename().string() + ".unreadable-";
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::error_code ec;
    fs::path to = from.parent_path() / (prefix + stamp);
    // rename replaces an existing target without asking, so a free name is needed first: the plain
    // stamp, then "-1", "-2" and so on. exists follows links, so is_symlink is there to catch a
    // link whose target is gone.
    for (int n = 1; fs::exists(to, ec) || fs::is_symlink(to, ec); ++n)
        to = from.parent_path() / (prefix + stamp + "-" + std::to_string(n));
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        if (why)
            *why = std::strerror(errno);
        return {};
    }
    // Oldest first by when each was moved aside (a rename sets the change time): names of one
    // second share a stamp.
    std::vector<std::pair<std::int64_t, std::string>> kept;
    for (const auto& entry : fs::directory_iterator(from.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        struct stat st {};
        if (name.rfind(prefix, 0) == 0 && ::lstat(entry.path().c_str(), &st) == 0)
            kept.emplace_back(std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec, name);
    }
    std::sort(kept.begin(), kept.end());
    // With five files, i runs over 0 and 1 and the two oldest go; with three or fewer nothing
    // does. Adding on the left avoids size() - 3, which would wrap for a short list. A failed
    // removal is ignored, as the move itself has already succeeded.
    for (std::size_t i = 0; i + UNREADABLE_KEPT < kept.size(); ++i)
        fs::remove(from.parent_path() / kept[i].second, ec);
    return to.string();
}

} // namespace ProfileFile
