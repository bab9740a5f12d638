/*
 * Shows the balls of a level's best game while the level is played again. install hooks the start
 * of each recorded game: it clears the last ghost, has a child process trace the best replay,
 * parses the text into frames and hangs them on a new object. From then on update looks up the
 * recorder's present tick in those frames and moves a pool of spheres to match.
 */
#include "app/ReplayGhost.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/GameRecorder.h"
#include "core/ReplayKeeper.h"
#include "engine/object/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/render/MeshRenderer.h"

namespace app {

namespace {

// The ghost of the game in progress, if it has one; kept so that the next game's start can destroy
// it.
engine::Ref<engine::GameObject> current;

// The trace of `replay`, by the child `game replay trace FILE`; empty when it cannot be had.
std::string traceOf(const std::string& game, const std::string& replay)
{
    // Both paths are the game's own (its executable, its data folder), quoted for the shell.
    auto quoted = [](const std::string& s) {
        // Inside single quotes the shell reads all but the quote itself literally, so a quote
        // closes the string, adds an escaped one and opens it again: it's becomes 'it'\''s'.
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::FILE* p = ::popen((quoted(game) + " replay trace " + quoted(replay) + " 2>/dev/null").c_str(), "r");
    if (!p)
        return {};
    std::string text;
    char buf[4096];
    std::size_t n;
    // Reading stops once 8 MiB are held, so a runaway trace cannot fill the memory.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0 && text.size() < (8u << 20))
        text.append(buf, n);
    ::pclose(p);
    return text;
}

} // namespace

// Keeps ticks strictly rising, which the binary search in update relies on: a repeated or earlier
// tick is dropped. Coordinates count in whole triples, so "12 1 2 3 4 5" gives tick 12 one ball at
// (1, 2, 3).
std::vector<ReplayGhost::Frame> ReplayGhost::parse(const std::string& text)
{
    std::vector<Frame> frames;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        Frame f;
        if (!(in >> f.tick))
            continue;
        glm::vec3 p;
        while (in >> p.x >> p.y >> p.z)
            f.balls.push_back(p);
        if (!f.balls.empty() && (frames.empty() || f.tick > frames.back().tick))
            frames.push_back(std::move(f));
    }
    return frames;
}

void ReplayGhost::install(const std::string& game)
{
    GameRecorder::Instance().onBegin = [game](ReplayFile::Mode mode, int level) {
        // The old ghost goes before any of the early returns below, so a game without a ghost does
        // not inherit one.
        if (engine::GameObject* old = current.get())
            engine::destroy(old);
        current.reset();
        if (mode != ReplayFile::STAGE || engine::Settings::getInt(SETTING, 0) != 1)
            return;
        const std::string best = ReplayKeeper::bestPath(level);
        if (!engine::Files::exists(best))
            return;
        std::vector<Frame> frames = parse(traceOf(game, best));
        if (frames.empty())
            return;
        engine::GameObject* root = engine::GameObject::create("ReplayGhost");
        auto* ghost = root->addComponent<ReplayGhost>();
        ghost->_frames = std::move(frames);
        current = root;
    };
}

void ReplayGhost::update()
{
    const std::uint32_t tick = GameRecorder::Instance().tick();
    // The frame of this tick, or none between flights.
    auto it = std::lower_bound(_frames.begin(), _frames.end(), tick, [](const Frame& f, std::uint32_t t) { return f.tick < t; });
    // The search finds the first frame not before this tick, so it must still be compared: with
    // frames at 10 and 40, tick 20 finds 40 and shows nothing.
    const std::vector<glm::vec3>* balls = it != _frames.end() && it->tick == tick ? &it->balls : nullptr;
    const std::size_t shown = balls ? balls->size() : 0;
    // The pool grows to the most balls seen at once and is reused; spheres not needed are hidden
    // below, not destroyed.
    while (_spheres.size() < shown) {
        engine::GameObject* s = engine::GameObject::create("GhostBall", &transform());
        engine::Material faint = engine::Material::colored({0.85f, 0.92f, 1.0f, 0.35f});
        faint.blend = engine::BlendMode::ALPHA;
        faint.lit = false;
        auto* r = s->addComponent<engine::MeshRenderer>();
        r->set(engine::Mesh::sphere(0.2f), faint);
        r->castShadows = false;
        _spheres.push_back(s);
    }
    for (std::size_t i = 0; i < _spheres.size(); ++i) {
        engine::GameObject* s = _spheres[i].get();
        if (!s)
            continue;
        s->setActive(i < shown);
        if (i < shown)
            s->transform().setPosition((*balls)[i]);
    }
}

} // namespace app
