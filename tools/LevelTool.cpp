/*
 * Builds the `level` command and carries out its subcommands on level files. define() declares the
 * options and returns an action; the parser fills shared structs, and the action then reads them
 * to run the chosen subcommand. dump and check work on a level's three files, whose paths
 * siblings() derives from one of them, while pack and unpack go through CustomLevel between a
 * folder and a single file. Proving, generating and playing are handed to their own modules. dump,
 * check, pack and unpack return the exit code, 0 or 1, and write to the streams they are given.
 */
#include "tools/LevelTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>

#include <CLI/CLI.hpp>

#include "core/CustomLevel.h"
#include "core/LevelFile.h"
#include "core/ObjectList.h"
#include "core/LevelLoader.h"
#include "tools/LevelDesign.h"
#include "tools/LevelGenerateCommand.h"
#include "tools/LevelPlayCheck.h"
#include "tools/LevelProof.h"
#include "engine/object/Templates.h"
#include "engine/platform/Application.h"
#include "engine/platform/Commands.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "targets/ObstacleManager.h"

namespace fs = std::filesystem;

namespace {

// Paths of one level's files. They are only composed, not looked up, so the hard flag and object
// list may not exist.
struct LevelPaths {
    std::string level, hard, objects;
};

// Takes the whole string as one int: "12x" fails because from_chars stops at the x, and a number
// too large for int fails through ec. `value` may be written even when this returns false ("12x"
// leaves 12), so use it only after true.
bool isNumber(const std::string& s, int& value)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// "dir/12.bytes", "dir/12_h.bytes" and "dir/12_ob.bytes" all name level 12 of dir.
LevelPaths siblings(const fs::path& given)
{
    const fs::path dir = given.parent_path();
    const std::string ext = given.extension().string();
    std::string stem = given.stem().string();
    // At most one suffix is removed: "12_ob" gives "12", from which all three names are built
    // again. The size test keeps a stem that is nothing but the suffix, such as "_h", from
    // becoming empty.
    for (const char* suffix : {"_ob", "_h"}) {
        const std::string s = suffix;
        if (stem.size() > s.size() && stem.ends_with(s)) {
            stem.erase(stem.size() - s.size());
            break;
        }
    }
    auto at = [&](const std::string& name) { return (dir / (name + ext)).string(); };
    return {at(stem), at(stem + "_h"), at(stem + "_ob")};
}

} // namespace

std::vector<std::string> LevelTool::problems(const std::string& levelPath, const std::string& hardPath,
                                             const std::string& objectsPath)
{
    // Findings are collected instead of stopping at the first, except that a missing level file
    // ends the check. The hard flag and object list are optional: an absent one is no problem.
    std::vector<std::string> out;
    auto level = engine::Files::read(levelPath, engine::ReadLimit::LEVEL);
    if (!level) {
        out.push_back("the level file is missing");
        return out;
    }
    std::string reason;
    if (auto file = LevelFile::parse(*level, &reason); !file)
        out.push_back("level file " + reason);
    else if (std::string values = file->valueProblem(); !values.empty())
        out.push_back("level file " + values);
    if (auto hard = engine::Files::read(hardPath); hard && hard->empty())
        out.push_back("hard flag file is empty");
    if (auto list = engine::Files::read(objectsPath, engine::ReadLimit::LEVEL)) {
        std::string damage;
        const auto records = ObjectList::parse(*list, &damage);
        if (!damage.empty())
            out.push_back("object list " + damage);
        // Records are checked even when parse reported damage, so one list can yield several
        // findings. A type counts as known when the obstacle template table has a path for it; the
        // object number shown is the record's position, counted from 0.
        for (std::size_t i = 0; i < records.size(); ++i) {
            const ObjectRecord& r = records[i];
            if (!engine::Templates::pathAt(ObstacleManager::TEMPLATE_TABLE, r.type))
                out.push_back("object " + std::to_string(i) + " has type " + std::to_string(r.type) +
                              ", which has no template");
        }
        if (std::string values = ObjectList::valueProblem(records); !values.empty())
            out.push_back("object list " + values);
    }
    return out;
}

int LevelTool::dump(const std::string& target, std::ostream& out, std::ostream& err)
{
    LevelPaths paths;
    int number = 0;
    // A bare number means a level of the content, even if a file of that name lies in the current
    // folder; "./12" is not a number and is taken as a path.
    if (isNumber(target, number)) {
        auto level = engine::Resources::resolve(LevelLoader::levelName(number));
        if (!level) {
            err << "lobtoss level: no level " << number << " under " << engine::Application::contentRoot() << "\n";
            return 1;
        }
        paths = siblings(*level);
    } else {
        if (!engine::Files::exists(target)) {
            err << "lobtoss level: no such file \"" << target << "\"\n";
            return 1;
        }
        paths = siblings(target);
    }
    auto bytes = engine::Files::read(paths.level, engine::ReadLimit::LEVEL);
    if (!bytes) {
        err << "lobtoss level: cannot read \"" << paths.level << "\"\n";
        return 1;
    }
    std::string reason;
    auto file = LevelFile::parse(*bytes, &reason);
    // After this `reason` holds the value problem of a file that parsed, or still the parse error
    // of one that did not, and one test covers both.
    if (file)
        reason = file->valueProblem();
    if (!file || !reason.empty()) {
        err << "lobtoss level: \"" << paths.level << "\" is damaged: " << reason << "\n";
        return 1;
    }
    nlohmann::ordered_json j;
    j["level"] = file->toJson();
    auto hard = engine::Files::read(paths.hard);
    j["_isHardMode"] = hard && LevelFile::isHard(*hard);
    std::string damage;
    std::vector<ObjectRecord> records;
    if (auto list = engine::Files::read(paths.objects, engine::ReadLimit::LEVEL)) {
        // A damaged object list does not stop the dump: the records that were read are printed
        // with a `damage` key, and the exit code is 1. Value problems are looked for only after a
        // clean parse, so the first cause is the one shown.
        records = ObjectList::parse(*list, &damage);
        if (damage.empty())
            damage = ObjectList::valueProblem(records);
    }
    j["objects"] = ObjectList::toJson(records);
    if (!damage.empty())
        j["damage"] = "object list " + damage;
    out << j.dump(2) << "\n";
    if (!damage.empty()) {
        err << "lobtoss level: \"" << paths.objects << "\" is damaged: " << damage << "\n";
        return 1;
    }
    return 0;
}

int LevelTool::check(const std::string& root, std::ostream& out, std::ostream& err)
{
    const fs::path map = fs::path(root) / "Map";
    std::error_code ec;
    if (!fs::is_directory(map, ec)) {
        err << "lobtoss level: no level folder \"" << map.string() << "\"\n";
        return 1;
    }
    std::vector<fs::path> levels;
    for (const auto& entry : fs::directory_iterator(map, ec)) {
        if (!entry.is_regular_file())
            continue;
        const std::string stem = entry.path().stem().string();
        int n = 0;
        // 12_h.bytes and 12_ob.bytes have stems that are not numbers, so they are not listed as
        // levels; they are reached through siblings() of 12.bytes.
        if (entry.path().extension() == ".bytes" && isNumber(stem, n))
            levels.push_back(entry.path());
    }
    // Sorted by value, so 2 comes before 10, which text order would reverse. stoll cannot throw
    // because isNumber() accepted each stem.
    std::sort(levels.begin(), levels.end(), [](const fs::path& a, const fs::path& b) {
        return std::stoll(a.stem().string()) < std::stoll(b.stem().string());
    });
    int damaged = 0;
    for (const auto& level : levels) {
        const LevelPaths paths = siblings(level);
        const auto found = problems(paths.level, paths.hard, paths.objects);
        if (found.empty())
            continue;
        ++damaged;
        out << "Map/" << level.stem().string() << ": ";
        for (std::size_t i = 0; i < found.size(); ++i)
            out << (i ? "; " : "") << found[i];
        out << "\n";
    }
    out << levels.size() << " levels checked, " << damaged << " damaged\n";
    return damaged ? 1 : 0;
}

int LevelTool::pack(const std::string& dir, const std::string& name, std::string out, bool unproved, std::ostream& log,
                    std::ostream& err)
{
    std::string why;
    auto files = CustomLevel::read(dir, name, &why);
    // `why` may already be set by read(), so problem() is asked only when it is empty and the
    // earlier message is kept.
    if (files && why.empty())
        why = files->problem();
    if (!files || !why.empty()) {
        err << "lobtoss level pack: " << why << "\n";
        return 1;
    }
    if (!files->proof() && !unproved) {
        err << "lobtoss level pack: \"" << name << "\" is not proved (lobtoss level prove " << name
            << "), or was changed since; --unproved packs it as it is\n";
        return 1;
    }
    // The default is a bare file name, so it lands in the current folder and not in `dir`.
    if (out.empty())
        out = name + CustomLevel::EXTENSION;
    if (!engine::Files::writeAtomic(out, CustomLevel::pack(*files))) {
        err << "lobtoss level pack: cannot write \"" << out << "\"\n";
        return 1;
    }
    log << "packed \"" << name << "\" into " << out << (files->proof() ? "" : " (not proved)") << "\n";
    return 0;
}

int LevelTool::unpack(const std::string& file, const std::string& dir, bool replace, std::ostream& log, std::ostream& err)
{
    std::string why;
    auto bytes = engine::Files::read(file, CustomLevel::MAX_PACK + 1, &why);
    if (!bytes) {
        err << "lobtoss level unpack: cannot read \"" << file << "\": " << why << "\n";
        return 1;
    }
    // The whole pack is decoded in memory before the folder is touched, so a refused file leaves
    // `dir` as it was.
    auto files = CustomLevel::unpack(*bytes, &why);
    if (!files) {
        err << "lobtoss level unpack: \"" << file << "\" is refused: " << why << "\n";
        return 1;
    }
    // The test uses the name stored in the pack, not the name of the packed file, and looks for
    // the level file alone.
    if (!replace && engine::Files::exists(CustomLevel::paths(dir, files->name).level)) {
        err << "lobtoss level unpack: a level \"" << files->name << "\" is already in " << dir
            << " (--replace replaces it)\n";
        return 1;
    }
    if (!CustomLevel::write(dir, *files, &why)) {
        err << "lobtoss level unpack: " << why << "\n";
        return 1;
    }
    log << "unpacked \"" << files->name << "\" into " << dir << (files->proof() ? "" : " (not proved)") << "\n";
    return 0;
}

namespace {

engine::CommandAction define(CLI::App& parser)
{
    // Exactly one subcommand must be given; the action's fall-through to check relies on it.
    parser.require_subcommand(1, 1);

    // The parser keeps references to the option targets and fills them after define() has
    // returned, so they live in shared_ptrs that the returned action copies. A plain local here
    // would dangle by then.
    auto target = std::make_shared<std::string>();
    CLI::App* dump = parser.add_subcommand("dump", "print a level's level file, hard flag and object list as JSON");
    dump->footer("Given a path to any of the three files it finds the other two beside it.");
    dump->add_option("target", *target, "a level number in the content, or the path of one of its files")
        ->required()
        ->type_name("FILE-OR-NUMBER");

    auto play = std::make_shared<LevelPlayCheckArgs>();
    auto playing = std::make_shared<bool>(false);
    CLI::App* check = parser.add_subcommand("check", "report the damaged levels, or with --play how the bot does");
    check->footer("check reads every level under the content root's Map folder and reports the damaged ones (exit 1 "
                  "if any); with --play the bot plays each level, one worker process per core, and reports cleared or not, "
                  "balls or seconds used and the grade (exit 1 if any is not cleared). Without --from/--to it plays "
                  "STAGE 1 to 1000 and the CHALLENGE levels. --record keeps what the bot reached per level "
                  "(content/design/bot-records.json feeds the star table).");
    check->add_option("root", play->contentRoot, "the content root (default: the game's)")->type_name("CONTENT-ROOT");
    CLI::Option* playFlag = check->add_flag("--play", *playing, "play every level with the bot");
    // Allows 1 to 2222. needs(playFlag) makes the parser refuse the option without --play, so a
    // plain check cannot be given settings it would ignore.
    const CLI::Range levels(1, HIGHEST_LEVEL);
    CLI::Option* from = check->add_option("--from", play->from, "first level to play")->check(levels)->needs(playFlag);
    CLI::Option* to = check->add_option("--to", play->to, "last level to play")->check(levels)->needs(playFlag);
    std::vector<std::string> kindNames;
    for (int n = 0; n < LevelDesign::KIND_COUNT; ++n)
        kindNames.emplace_back(LevelDesign::kindName(n));
    check->add_option("--kind", play->kinds, "play only levels of this kind (again for more)")
        ->check(CLI::IsMember(kindNames))
        ->needs(playFlag)
        ->type_name("KIND");
    check->add_option("--jobs", play->jobs, "bots at once (default: one per core)")
        ->check(CLI::Range(1, 1024))
        ->needs(playFlag);
    check->add_flag("--process-per-level", play->processPerLevel,
                    "start a fresh bot process for each level (slower; what the workers must agree with)")
        ->needs(playFlag);
    check->add_option("--seed", play->seed, "seed every bot with S (default: its level number)")
        ->check(CLI::Validator([](std::string& v) { return engine::seedProblem(v); }, ""))
        ->needs(playFlag)
        ->type_name("S");
    // Files to write are tried before the run: a run of every level must not end in a failed write.
    const CLI::Validator writable([](std::string& v) { return engine::writableFile(v); }, "");
    check->add_option("--record", play->record, "update the bot records in FILE")
        ->check(writable)
        ->needs(playFlag)
        ->type_name("FILE");

    auto generated = std::make_shared<LevelGenerateArgs>();
    CLI::App* generate =
        parser.add_subcommand("generate", "write every level and the star table from the design tables");
    generate->footer("Writes every level, hard flag, object list and the star table from the design tables (the "
                     "content root's design/levels.json unless --design), into DIR/Map (the content root unless "
                     "--out); --report writes the ladder's summary as markdown.");
    generate->add_option("--out", generated->out, "the content folder to write into")->check(engine::notAnOption)->type_name("DIR");
    generate->add_option("--design", generated->design, "the design tables")->check(engine::notAnOption)->type_name("FILE");
    generate->add_option("--report", generated->report, "write the ladder's summary here")
        ->check(writable)
        ->type_name("FILE");

    // pack, unpack and prove bind their options to the same fields, which works because only one
    // of them can be parsed in a run. `dir` is the level's source folder for pack and prove and
    // the destination for unpack.
    struct Shared {
        std::string dir, name, out, file;
        bool unproved = false, replace = false;
    };
    auto sh = std::make_shared<Shared>();
    CLI::App* pack = parser.add_subcommand("pack", "pack a player's level into one file to share (NAME.loblevel)");
    pack->footer("Reads NAME.bytes, NAME_h.bytes, NAME_ob.bytes and NAME.json in DIR (the data folder's levels/ holds "
                 "the editor's) and writes them, with the name, as one .loblevel file. Only a proved level is packed "
                 "unless --unproved.");
    pack->add_option("dir", sh->dir, "the folder of the level")->required()->check(CLI::ExistingDirectory)->type_name("DIR");
    pack->add_option("name", sh->name, "the level's name")
        ->required()
        ->check(CLI::Validator([](std::string& v) { return CustomLevel::nameProblem(v); }, ""))
        ->type_name("NAME");
    pack->add_option("--out", sh->out, "write here (default: NAME.loblevel)")->check(writable)->type_name("FILE");
    pack->add_flag("--unproved", sh->unproved, "pack a level the bot has not proved");
    CLI::App* unpack = parser.add_subcommand("unpack", "unpack a .loblevel file into a folder");
    unpack->footer("Checks the file whole (version, checksum, each part, the name) before anything is written; a "
                   "damaged file is refused with one line.");
    unpack->add_option("file", sh->file, "the .loblevel file")->required()->type_name("FILE");
    unpack->add_option("dir", sh->dir, "the folder to write the level into")->required()->type_name("DIR");
    unpack->add_flag("--replace", sh->replace, "replace a level of the same name");
    CLI::App* prove = parser.add_subcommand("prove", "let the bot prove a player's level and set its star thresholds");
    prove->add_option("name", sh->name, "the level's name")
        ->required()
        ->check(CLI::Validator([](std::string& v) { return CustomLevel::nameProblem(v); }, ""))
        ->type_name("NAME");
    prove->add_option("--levels", sh->dir, "the level's folder (default: the data folder's levels/)")
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");

    // Runs after parsing. The [=] copies the shared_ptrs and the raw CLI::App and CLI::Option
    // pointers; what the raw ones point to belongs to the parser, which must still exist when the
    // action is called.
    return [=] {
        if (pack->parsed())
            return LevelTool::pack(sh->dir, sh->name, sh->out, sh->unproved, std::cout, std::cerr);
        if (unpack->parsed())
            return LevelTool::unpack(sh->file, sh->dir, sh->replace, std::cout, std::cerr);
        if (prove->parsed()) {
            // No executable is passed, so the bot is run from this process's own binary. A proof
            // goes to stdout and the reason for none to stderr, with exit code 1.
            const LevelProof p = LevelProof::prove(sh->dir.empty() ? CustomLevel::folder() : sh->dir, sh->name);
            (p.cleared ? std::cout : std::cerr) << (p.cleared ? "" : "lobtoss level prove: ") << p.summary() << "\n";
            return p.cleared ? 0 : 1;
        }
        if (dump->parsed())
            return LevelTool::dump(*target, std::cout, std::cerr);
        if (generate->parsed())
            return runLevelGenerate(*generated);
        // None of the other subcommands was parsed, so this is check.
        if (*playing) {
            // count() tells a given option from its default, which the value cannot: `--from 1`
            // equals the default 1 yet still makes it a range run, without the CHALLENGE levels.
            play->range = from->count() > 0 || to->count() > 0;
            return runLevelPlayCheck(*play);
        }
        return LevelTool::check(play->contentRoot.empty() ? engine::Application::contentRoot() : play->contentRoot,
                                std::cout, std::cerr);
    };
}

// Built during static initialisation, this hands the command's name, its help line and define() to
// the engine; nothing here calls define() directly.
const engine::CommandRegistration reg({"level", "dump, check, generate, pack, unpack or prove level files", define});

} // namespace
