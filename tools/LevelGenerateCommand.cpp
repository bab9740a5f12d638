/*
 * Runs one whole generation: load the tables, build the stages and challenges, write the level
 * tree with its star table, then the optional report. The first failure prints to stderr and
 * returns 1, and files written before it stay in place.
 */
#include "tools/LevelGenerateCommand.h"

#include <chrono>
#include <cstdio>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "tools/LevelGenerator.h"

std::string botRecordsPath(const std::string& designPath)
{
    // "content/design/levels.json" gives "content/design/bot-records.json"; a bare file name gives
    // "./bot-records.json".
    const auto slash = designPath.rfind('/');
    return (slash == std::string::npos ? std::string(".") : designPath.substr(0, slash)) + "/bot-records.json";
}

int runLevelGenerate(const LevelGenerateArgs& args)
{
    const std::string out = args.out.empty() ? engine::Application::contentRoot() : args.out;
    const std::string design =
        args.design.empty() ? engine::Application::contentRoot() + "/design/levels.json" : args.design;
    const std::string& report = args.report;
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
    // The star table is built from the stages alone, while the tree gets both lists. With no
    // records file the table falls back to shares worked out from each ball limit.
    if (!LevelGenerator::writeTree(out, all, LevelGenerator::starTable(stages, loadBotRecords(botRecordsPath(design))), &error)) {
        std::fprintf(stderr, "lobtoss level generate: %s\n", error.c_str());
        return 1;
    }
    // Comes after the tree, so a report that cannot be written still leaves the new levels on
    // disk.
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
