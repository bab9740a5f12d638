/*
 * Stores finished games on disk and looks them up again. Nothing is cached: the list of recent
 * games comes from the file names in the folder each time, so names carry both order and mode. A
 * game that ends reaches keep through the handler install sets; keep may replace the level's best
 * file, then writes a recent file and prunes the old ones. The number and path of the last game
 * kept live in memory, so a game that ends twice within one run finds its own file again.
 */
#include "core/ReplayKeeper.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "core/GameRecorder.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* EXTENSION = ".lobreplay";

// recent/<8-digit number>-<mode>.lobreplay; the number orders them.
struct Recent {
    std::uint64_t number = 0;
    std::string mode;
    fs::path path;
};

// Returns the files highest number first, which keep relies on both for the next number and for
// pruning. A folder that cannot be opened gives an empty list through the error code.
std::vector<Recent> listRecent()
{
    std::vector<Recent> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(ReplayKeeper::folder()) / "recent", ec)) {
        const std::string name = entry.path().filename().string();
        const std::size_t dash = name.find('-');
        if (dash == std::string::npos || !name.ends_with(EXTENSION) || dash == 0)
            continue;
        try {
            // The mode is what lies between the dash and the extension: for "00000012-x.lobreplay"
            // the dash is at 8 and 20 - 8 - 1 - 10 leaves one character. A name whose front is no
            // number makes stoull throw, and the file is left out.
            out.push_back({std::stoull(name.substr(0, dash)), name.substr(dash + 1, name.size() - dash - 1 - std::char_traits<char>::length(EXTENSION)),
                           entry.path()});
        } catch (...) {
        }
    }
    std::sort(out.begin(), out.end(), [](const Recent& a, const Recent& b) { return a.number > b.number; });
    return out;
}

bool write(const fs::path& path, const ReplayFile& file)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return engine::Files::writeAtomic(path.string(), file.write());
}

std::uint64_t lastKeptGame = 0;
fs::path lastKeptPath;

} // namespace

std::string ReplayKeeper::folder() { return (fs::path(engine::Application::persistentDataPath()) / "replays").string(); }

std::string ReplayKeeper::bestPath(int level)
{
    return (fs::path(folder()) / "best" / ("level-" + std::to_string(level) + EXTENSION)).string();
}

bool ReplayKeeper::better(const ReplayFile::Claim& a, const ReplayFile::Claim& b)
{
    if (a.cleared != b.cleared)
        return a.cleared;
    if (a.stars != b.stars)
        return a.stars > b.stars;
    if (a.score != b.score)
        return a.score > b.score;
    if (a.balls != b.balls)
        return a.balls < b.balls;
    // Equal claims give false, so a tie leaves the best file already kept in place.
    return a.centiseconds < b.centiseconds;
}

bool ReplayKeeper::best(int level, ReplayFile& out)
{
    const auto bytes = engine::Files::read(bestPath(level), ReplayFile::MAX_BYTES);
    // An empty text from the reader means success; `out` is to be used only when this returns
    // true.
    return bytes && ReplayFile::read(*bytes, out).empty();
}

void ReplayKeeper::keep(const ReplayFile& file, std::uint64_t game)
{
    if (file.mode == ReplayFile::STAGE && file.claim.cleared) {
        ReplayFile kept;
        // A missing or unreadable best file counts as beaten, and `kept` is compared only after it
        // was read.
        if (!best(static_cast<int>(file.level), kept) || better(file.claim, kept.claim))
            write(bestPath(static_cast<int>(file.level)), file);
    }
    std::vector<Recent> recent = listRecent();
    // The empty path check covers the first game of a run, when no file has been written yet.
    fs::path path = game == lastKeptGame && !lastKeptPath.empty() ? lastKeptPath : fs::path();
    if (path.empty()) {
        char number[24];
        // The list is sorted, so its front has the highest number: after 00000041 comes 00000042.
        std::snprintf(number, sizeof number, "%08llu", static_cast<unsigned long long>(recent.empty() ? 1 : recent.front().number + 1));
        path = fs::path(folder()) / "recent" / (std::string(number) + "-" + ReplayFile::modeName(file.mode) + EXTENSION);
    }
    if (!write(path, file))
        return;
    // Remembered only after the write succeeded, so a failed one is not taken for this game's
    // file.
    lastKeptGame = game;
    lastKeptPath = path;
    // Beyond RECENT the oldest go, except the newest game of a mode.
    recent = listRecent();
    std::map<std::string, bool> modeSeen;
    std::size_t kept = 0;
    std::error_code ec;
    for (const Recent& r : recent) {
        // Going from newest to oldest, the first file seen of a mode is its newest. With 20 games
        // of one mode and an older one of another, all 21 stay.
        const bool newestOfMode = !modeSeen[r.mode];
        modeSeen[r.mode] = true;
        if (kept < RECENT || newestOfMode)
            ++kept;
        else
            fs::remove(r.path, ec);
    }
}

std::vector<std::string> ReplayKeeper::recent()
{
    std::vector<std::string> out;
    for (const Recent& r : listRecent())
        out.push_back(r.path.string());
    return out;
}

std::string ReplayKeeper::share(const ReplayFile& file)
{
    const std::string stem = std::string(ReplayFile::modeName(file.mode)) +
                             (file.mode == ReplayFile::STAGE ? "-level-" + std::to_string(file.level) : std::string());
    // Takes the first free number, so earlier copies are not overwritten. A failed write ends the
    // search with an empty path.
    for (int n = 1; n < 10000; ++n) {
        const fs::path path = fs::path(folder()) / (stem + "-" + std::to_string(n) + EXTENSION);
        std::error_code ec;
        if (fs::exists(path, ec))
            continue;
        return write(path, file) ? path.string() : std::string();
    }
    return {};
}

void ReplayKeeper::install()
{
    GameRecorder::Instance().onEnded = [](const ReplayFile& file, const GameResult&) {
        keep(file, GameRecorder::Instance().gameNumber());
    };
}
