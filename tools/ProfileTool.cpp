#include "tools/ProfileTool.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/platform/Commands.h"
#include "engine/platform/Files.h"
#include "profile/PlayerInfo.h"

namespace {

constexpr const char* USAGE =
    "usage: lobtoss profile show [--raw] PATH\n"
    "       lobtoss profile check PATH\n"
    "show prints the profile of a save file as the game loads it, as JSON: every field, with the\n"
    "default of each key the file lacks; --raw prints the stored text instead. check exits 0 when the\n"
    "game would accept the file at start-up and 1, with the reason, when it would start from a new\n"
    "profile instead.";

// The text of an accepted file, or null with the reason.
std::optional<std::string> accepted(const std::string& path, std::string& reason, PlayerInfo::Saved* loaded = nullptr)
{
    auto bytes = engine::Files::read(path, engine::ReadLimit::PROFILE, &reason);
    if (!bytes)
        return std::nullopt;
    auto text = PlayerInfo::decodeSaveFile(*bytes, &reason);
    if (!text)
        return std::nullopt;
    PlayerInfo::Saved saved;
    if (!PlayerInfo::readSaved(*text, saved, &reason))
        return std::nullopt;
    // A new profile stands at version 0; an older text would be ignored.
    if (saved._saveVersion < 0) {
        reason = "save_version " + std::to_string(saved._saveVersion) + " is older than a new profile";
        return std::nullopt;
    }
    if (loaded)
        *loaded = std::move(saved);
    return text;
}

} // namespace

int ProfileTool::show(const std::string& path, std::ostream& out, std::ostream& err, bool raw)
{
    std::string reason;
    if (!raw) {
        PlayerInfo::Saved loaded;
        if (!accepted(path, reason, &loaded)) {
            err << "lobtoss profile: \"" << path << "\": " << reason << "\n";
            return 1;
        }
        out << nlohmann::ordered_json::parse(PlayerInfo::writeSaved(loaded)).dump(2) << "\n";
        return 0;
    }
    auto bytes = engine::Files::read(path, engine::ReadLimit::PROFILE, &reason);
    if (!bytes) {
        err << "lobtoss profile: cannot read \"" << path << "\": " << reason << "\n";
        return 1;
    }
    auto text = PlayerInfo::decodeSaveFile(*bytes, &reason);
    if (!text) {
        err << "lobtoss profile: \"" << path << "\": " << reason << "\n";
        return 1;
    }
    auto j = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        err << "lobtoss profile: \"" << path << "\": the text is not JSON\n";
        return 1;
    }
    out << j.dump(2) << "\n";
    return 0;
}

int ProfileTool::check(const std::string& path, std::ostream& out, std::ostream& err)
{
    std::string reason;
    PlayerInfo::Saved loaded;
    if (!accepted(path, reason, &loaded)) {
        err << path << ": rejected: " << reason << "\n";
        return 1;
    }
    out << path << ": accepted (save_version " << loaded._saveVersion << ")\n";
    return 0;
}

int ProfileTool::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() == 2 && args[0] == "show")
        return show(args[1], out, err);
    if (args.size() == 3 && args[0] == "show" && args[1] == "--raw")
        return show(args[2], out, err, true);
    if (args.size() == 2 && args[0] == "check")
        return check(args[1], out, err);
    err << "lobtoss profile: expected \"show [--raw] PATH\" or \"check PATH\" (see lobtoss profile --help)\n";
    return 2;
}

namespace {
const engine::CommandRegistration reg({"profile", "show or check a profile save file", USAGE, [](const auto& args) {
                                           return ProfileTool::run(args, std::cout, std::cerr);
                                       }});
}
