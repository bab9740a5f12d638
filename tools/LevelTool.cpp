#include "tools/LevelTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "core/LevelFile.h"
#include "core/ObjectList.h"
#include "core/Maptool.h"
#include "tools/LevelGenerateCommand.h"
#include "tools/LevelPlayCheck.h"
#include "engine/object/Templates.h"
#include "engine/platform/Application.h"
#include "engine/platform/Commands.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "targets/ObstacleManager.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* USAGE =
    "usage: lobtoss level dump FILE-OR-NUMBER\n"
    "       lobtoss level check [CONTENT-ROOT]\n"
    "       lobtoss level check --play [CONTENT-ROOT] [--from A --to B] [--kind CAN] [--jobs N] [--seed S] [--record FILE]\n"
    "       lobtoss level generate [--out DIR] [--design FILE] [--report FILE]\n"
    "dump prints a level's level file, hard flag and object list as JSON; given a path to any of the three\n"
    "files it finds the other two beside it. check reads every level under the content root's Map folder\n"
    "and reports the damaged ones (exit 1 if any); with --play the bot plays each level, one process per\n"
    "core, and reports cleared or not, balls or seconds used and the grade (exit 1 if any is not cleared);\n"
    "--record keeps what the bot reached per level (content/design/bot-records.json feeds the star table).\n"
    "generate writes every level, hard flag, object list and\n"
    "the star table from the design tables (the content root's design/levels.json unless --design), into\n"
    "DIR/Map (the content root unless --out); --report writes the ladder's summary as markdown.";

struct LevelPaths {
    std::string level, hard, objects;
};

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

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

std::vector<std::string> LevelTool::problems(const std::string& levelPath, const std::string& hardPath,
                                             const std::string& objectsPath)
{
    std::vector<std::string> out;
    auto level = engine::Files::read(levelPath);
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
    if (auto list = engine::Files::read(objectsPath)) {
        std::string damage;
        const auto records = ObjectList::parse(*list, &damage);
        if (!damage.empty())
            out.push_back("object list " + damage);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const ObjectRecord& r = records[i];
            if (!engine::Templates::pathAt(ObstacleManager::TEMPLATE_TABLE, r.type))
                out.push_back("object " + std::to_string(i) + " has type " + std::to_string(r.type) +
                              ", which has no template");
            if (!finite(r.position) || !finite(r.rotation) || !finite(r.scale) || !finite(r.extPos) ||
                !std::isfinite(r.extraValue) || !std::isfinite(r.extraValue2) || !std::isfinite(r.extraValue3))
                out.push_back("object " + std::to_string(i) + " holds a value that is not a finite number");
        }
    }
    return out;
}

int LevelTool::dump(const std::string& target, std::ostream& out, std::ostream& err)
{
    LevelPaths paths;
    int number = 0;
    if (isNumber(target, number)) {
        auto level = engine::Resources::resolve(Maptool::levelName(number));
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
    auto bytes = engine::Files::read(paths.level);
    if (!bytes) {
        err << "lobtoss level: cannot read \"" << paths.level << "\"\n";
        return 1;
    }
    std::string reason;
    auto file = LevelFile::parse(*bytes, &reason);
    if (!file) {
        err << "lobtoss level: \"" << paths.level << "\" is damaged: " << reason << "\n";
        return 1;
    }
    nlohmann::ordered_json j;
    j["level"] = file->toJson();
    auto hard = engine::Files::read(paths.hard);
    j["_isHardMode"] = hard && LevelFile::isHard(*hard);
    std::string damage;
    std::vector<ObjectRecord> records;
    if (auto list = engine::Files::read(paths.objects))
        records = ObjectList::parse(*list, &damage);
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
        if (entry.path().extension() == ".bytes" && isNumber(stem, n))
            levels.push_back(entry.path());
    }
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

int LevelTool::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!args.empty() && args[0] == "dump" && args.size() == 2)
        return dump(args[1], out, err);
    if (!args.empty() && args[0] == "check" && std::find(args.begin(), args.end(), "--play") != args.end())
        return runLevelPlayCheck({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "check" && args.size() <= 2)
        return check(args.size() == 2 ? args[1] : engine::Application::contentRoot(), out, err);
    if (!args.empty() && args[0] == "generate")
        return runLevelGenerate({args.begin() + 1, args.end()});
    err << "lobtoss level: expected \"dump FILE-OR-NUMBER\", \"check [CONTENT-ROOT]\" or \"generate\" (see lobtoss level --help)\n";
    return 2;
}

namespace {
const engine::CommandRegistration reg({"level", "dump, check or generate level files", USAGE, [](const auto& args) {
                                           return LevelTool::run(args, std::cout, std::cerr);
                                       }});
}
