#include "tools/LevelGenerateCommand.h"

#include <chrono>
#include <cstdio>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "tools/LevelGenerator.h"

std::string botRecordsPath(const std::string& designPath)
{
    const auto slash = designPath.rfind('/');
    return (slash == std::string::npos ? std::string(".") : designPath.substr(0, slash)) + "/bot-records.json";
}

int runLevelGenerate(const std::vector<std::string>& args)
{
    std::string out = engine::Application::contentRoot();
    std::string design = out + "/design/levels.json";
    std::string report;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        const std::string* v = nullptr;
        if ((a == "--out" || a == "--design" || a == "--report") && !(v = value())) {
            std::fprintf(stderr, "lobtoss level generate: %s needs a value\n", a.c_str());
            return 2;
        }
        if (a == "--out")
            out = *v;
        else if (a == "--design")
            design = *v;
        else if (a == "--report")
            report = *v;
        else {
            std::fprintf(stderr, "lobtoss level generate: unknown option \"%s\"\n", a.c_str());
            return 2;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    auto tables = LevelDesign::load(design, &error);
    if (!tables) {
        std::fprintf(stderr, "lobtoss level generate: %s: %s\n", design.c_str(), error.c_str());
        return 1;
    }
    const LevelGenerator generator(std::move(*tables));
    const auto stages = generator.stages();
    const auto challenges = generator.challenges();
    std::vector<GeneratedLevel> all = stages;
    all.insert(all.end(), challenges.begin(), challenges.end());
    if (!LevelGenerator::writeTree(out, all, LevelGenerator::starTable(stages, loadBotRecords(botRecordsPath(design))), &error)) {
        std::fprintf(stderr, "lobtoss level generate: %s\n", error.c_str());
        return 1;
    }
    if (!report.empty() && !engine::Files::writeAtomic(report, LevelGenerator::report(stages, challenges))) {
        std::fprintf(stderr, "lobtoss level generate: cannot write %s\n", report.c_str());
        return 1;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("generated %zu STAGE and %zu CHALLENGE levels into %s/Map in %.0f ms\n", stages.size(),
                challenges.size(), out.c_str(), ms);
    return 0;
}
