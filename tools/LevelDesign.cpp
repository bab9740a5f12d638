/*
 * Reads the level design tables from JSON and answers which difficulty step applies to a level.
 * load() fetches the text and hands it to parse(), which copies the values over and checks the
 * ramps and the challenge lists. A failure comes back as nullopt plus a message, so a caller gets
 * either a complete design or none. rampFor() relies on those checks and must not be called on a
 * design without ramps.
 */
#include "tools/LevelDesign.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"

namespace {

using json = nlohmann::json;

// Indexed by the kind's number and also used as the JSON keys of both kind tables, so the order
// must follow the GameManager values.
constexpr const char* KINDS[LevelDesign::KIND_COUNT] = {"CAN", "PANEL", "PLATE", "FRUITS",
                                                         "RTARGET", "PARASUIT", "HTARGET", "DRUM"};

// Reads a two-element array such as [3, 6]; at() throws on a shorter one, which parse() reports.
LevelDesign::Range range(const json& j)
{
    return {j.at(0).get<int>(), j.at(1).get<int>()};
}

} // namespace

const char* LevelDesign::kindName(int kind)
{
    return kind >= 0 && kind < KIND_COUNT ? KINDS[kind] : "?";
}

const LevelDesign::Ramp& LevelDesign::rampFor(int level) const
{
    // Keeps the last ramp that starts at or below the level: with starts 1, 50 and 100, level 99
    // gets the ramp from 50. The reference points into this design.
    const Ramp* best = &ramps.front();
    for (const Ramp& r : ramps) {
        if (r.from <= level)
            best = &r;
    }
    return *best;
}

std::optional<LevelDesign> LevelDesign::parse(const std::string& text, std::string* error)
{
    try {
        const json j = json::parse(text);
        LevelDesign d;
        d.seed = j.at("seed").get<std::uint64_t>();
        d.stageCount = j.at("stageCount").get<int>();
        const json& f = j.at("field");
        // Filled by position, so the order must match the members of Field.
        d.field = {f.at("groundY"), f.at("xMin"), f.at("xMax"), f.at("zMin"), f.at("zMax"), f.at("canHeight"),
                   f.at("canRadius"), f.at("pillarHeight"), f.at("panelHeight"), f.at("panelWidth"),
                   f.at("panelDepth"), f.at("plateRowWidth"), f.at("panelBoardHeight"), f.at("platesPerRow")};
        for (int k = 0; k < KIND_COUNT; ++k) {
            d.introductions[static_cast<std::size_t>(k)] = j.at("introductions").at(KINDS[k]).get<int>();
            d.kindWeights[static_cast<std::size_t>(k)] = j.at("kindWeights").at(KINDS[k]).get<int>();
        }
        const json& h = j.at("hard");
        d.hard = {h.at("every"), h.at("firstAt"), h.at("extraChancePercent"), h.at("after")};
        for (const json& r : j.at("ramps")) {
            Ramp ramp;
            ramp.from = r.at("from");
            ramp.windMin = r.at("windMin");
            ramp.windMax = r.at("windMax");
            ramp.cans = range(r.at("cans"));
            ramp.stands = range(r.at("stands"));
            ramp.slack = range(r.at("slack"));
            ramp.timed = range(r.at("timed"));
            ramp.targets = range(r.at("targets"));
            ramp.movingPercent = r.at("movingPercent");
            ramp.warningPercent = r.at("warningPercent");
            ramp.ironPercent = r.at("ironPercent");
            ramp.woodPercent = r.at("woodPercent");
            // Strict order, so two ramps cannot start at the same level.
            if (!d.ramps.empty() && ramp.from <= d.ramps.back().from)
                throw std::runtime_error("ramps must ascend by \"from\"");
            d.ramps.push_back(ramp);
        }
        // Gives every level from 1 up a ramp of its own range.
        if (d.ramps.empty() || d.ramps.front().from != 1)
            throw std::runtime_error("the first ramp must start at level 1");
        d.challengeFiles = j.at("challenge").at("files").get<std::vector<int>>();
        d.challengeRampFrom = j.at("challenge").at("rampFrom").get<std::vector<int>>();
        // The two lists are paired by index.
        if (d.challengeFiles.size() != d.challengeRampFrom.size())
            throw std::runtime_error("challenge files and rampFrom differ in length");
        return d;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

std::optional<LevelDesign> LevelDesign::load(const std::string& path, std::string* error)
{
    auto text = engine::Files::readText(path);
    if (!text) {
        if (error)
            *error = "cannot read " + path;
        return std::nullopt;
    }
    return parse(*text, error);
}
