#include "engine/platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/Log.h"

namespace engine {
namespace {
std::function<void(const std::string&)>& beforeRename()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

bool writeAll(int fd, const std::uint8_t* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}
} // namespace

std::optional<Bytes> Files::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The stream library throws on a read error (a folder, a failing disk) instead of setting bad.
    try {
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return std::nullopt;
        return bytes;
    } catch (const std::exception& e) {
        Log::error("cannot read ", path, ": ", e.what());
        return std::nullopt;
    }
}

std::optional<std::string> Files::readText(const std::string& path)
{
    auto bytes = read(path);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool Files::remove(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

bool Files::makeDirectories(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

bool Files::write(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

bool Files::write(const std::string& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out.flush());
}

bool Files::writeAtomic(const std::string& path, const void* data, std::size_t size)
{
    const std::filesystem::path target(path);
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    const std::string temp = (dir / ("." + target.filename().string() + ".tmp")).string();

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::error("cannot write ", temp);
        return false;
    }
    const bool written = writeAll(fd, static_cast<const std::uint8_t*>(data), size) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        Log::error("writing ", temp, " failed");
        ::unlink(temp.c_str());
        return false;
    }
    if (beforeRename())
        beforeRename()(temp);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        Log::error("cannot replace ", path);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is only durable once the folder is synced.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void Files::setBeforeRenameHook(std::function<void(const std::string&)> hook)
{
    beforeRename() = std::move(hook);
}

} // namespace engine
