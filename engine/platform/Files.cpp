#include "engine/platform/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>

#include "engine/platform/Log.h"

namespace engine {
namespace {
std::function<void(const std::string&)>& beforeRename()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::string sizeText(std::size_t bytes)
{
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// The process id and a random draw: unique among live writers, whatever their clocks say.
std::string uniqueSuffix()
{
    thread_local std::mt19937_64 rng{std::random_device{}() ^
                                     (static_cast<std::uint64_t>(::getpid()) << 32)};
    // A forked child inherits the generator; the pid keeps its names apart from the parent's.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%ld.%016llx", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(rng()));
    return buf;
}

// Temporary files of writers that died before their rename: ".NAME.PID.RANDOM.tmp" with a PID
// that no longer runs. Swept once per file and process, after its first good write.
void sweepOrphans(const std::filesystem::path& dir, const std::string& name)
{
    static std::mutex mutex;
    static std::set<std::string> swept;
    static pid_t sweeper = 0;
    {
        std::lock_guard lock(mutex);
        if (sweeper != ::getpid()) { // a forked child sweeps for itself
            sweeper = ::getpid();
            swept.clear();
        }
        if (!swept.insert((dir / name).string()).second)
            return;
    }
    const std::string prefix = "." + name + ".";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string file = entry.path().filename().string();
        if (!file.starts_with(prefix) || !file.ends_with(".tmp"))
            continue;
        const long pid = std::strtol(file.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove(entry.path(), ec);
    }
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

std::optional<Bytes> Files::read(const std::string& path, std::size_t limit, std::string* why)
{
    const auto refuse = [&](std::string reason) -> std::optional<Bytes> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    // Non-blocking so that a FIFO without a writer answers at once; the type is then checked on
    // what was opened, not on the name, which may have changed in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(errno == ENOENT ? "no such file" : std::strerror(errno));
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return refuse(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return refuse("a folder, not a file");
    if (!S_ISREG(st.st_mode))
        return refuse("not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > limit)
        return refuse("larger than " + sizeText(limit));
    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refuse(std::strerror(errno));
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(n) > limit)
            return refuse("larger than " + sizeText(limit));
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::optional<std::string> Files::readText(const std::string& path, std::size_t limit, std::string* why)
{
    auto bytes = read(path, limit, why);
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
    // A name of this write's own, created exclusively: another writer of the same file (a second
    // process, a second thread) can never truncate or rename it.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = (dir / ("." + target.filename().string() + "." + uniqueSuffix() + ".tmp")).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        Log::error("cannot write ", temp, ": ", std::strerror(errno));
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
    sweepOrphans(dir, target.filename().string());
    return true;
}

void Files::setBeforeRenameHook(std::function<void(const std::string&)> hook)
{
    beforeRename() = std::move(hook);
}

} // namespace engine
