/*
 * Prints a save file's profile as JSON, or tells whether the file is accepted. The plain view and
 * the check both go through `accepted`, so they give the same verdict on a file, while the raw
 * view reads and decodes the bytes itself and skips that decision. Results go to `out` and reasons
 * to `err`, with 0 or 1 returned as the exit status.
 */
#include "tools/ProfileTool.h"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include <nlohmann/json.hpp>

#include "engine/platform/Commands.h"
#include "engine/platform/Files.h"
#include "profile/PlayerInfo.h"
#include "profile/ProfileFile.h"

namespace {

// The text of an accepted file, or null with the reason: the game's own decision at start-up.
std::optional<std::string> accepted(const std::string& path, std::string& reason, PlayerInfo::Saved* loaded = nullptr)
{
    // `loaded` may be null here; the pointer is passed on as it stands.
    return ProfileFile::checkFile(path, loaded, &reason);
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
        // The written text is parsed again just to indent it by two spaces; `ordered_json` keeps
        // the keys in the order they were written.
        out << nlohmann::ordered_json::parse(PlayerInfo::writeSaved(loaded)).dump(2) << "\n";
        return 0;
    }
    auto bytes = engine::Files::read(path, engine::ReadLimit::PROFILE, &reason);
    if (!bytes) {
        err << "lobtoss profile: cannot read \"" << path << "\": " << reason << "\n";
        return 1;
    }
    // Reading and decoding fail apart, so the message tells an unreadable file from one whose
    // content does not decode.
    auto text = PlayerInfo::decodeSaveFile(*bytes, &reason);
    if (!text) {
        err << "lobtoss profile: \"" << path << "\": " << reason << "\n";
        return 1;
    }
    if (raw) {
        // No newline is added, so the output is exactly the decoded text.
        out << *text;
        return 0;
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
    // Filled for the version number in the verdict.
    PlayerInfo::Saved loaded;
    if (!accepted(path, reason, &loaded)) {
        err << path << ": rejected: " << reason << "\n";
        return 1;
    }
    out << path << ": accepted (save_version " << loaded._saveVersion << ")\n";
    return 0;
}

namespace {

engine::CommandAction define(CLI::App& parser)
{
    parser.require_subcommand(1, 1);
    // The parser writes through these references after this function has returned, so the returned
    // action shares ownership of both values.
    auto path = std::make_shared<std::string>();
    auto raw = std::make_shared<bool>(false);
    CLI::App* show = parser.add_subcommand("show", "print the profile of a save file as the game loads it, as JSON");
    show->add_option("path", *path, "the save file")->required()->type_name("PATH");
    show->add_flag("--raw", *raw, "print the stored text as it stands");
    CLI::App* check = parser.add_subcommand("check", "exit 0 when the game would accept the file at start-up");
    check->footer("Exits 1, with the reason, when the game would start from a new profile instead.");
    check->add_option("path", *path, "the save file")->required()->type_name("PATH");
    return [=] {
        return show->parsed() ? ProfileTool::show(*path, std::cout, std::cerr, *raw)
                              : ProfileTool::check(*path, std::cout, std::cerr);
    };
}

const engine::CommandRegistration reg({"profile", "show or check a profile save file", define});

} // namespace
