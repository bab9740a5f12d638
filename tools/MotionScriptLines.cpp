// Script lines that watch a view's part: `expect shown NAME [no]` (an object of that name, or
// PARENT/NAME, is, or with `no` is not, active), and `expect still NAME SECONDS` / `expect moving NAME SECONDS`,
// which follow its colour and place frame by frame and hold when nothing changed (a flash or a
// slide would) or when something did.
#include <charconv>
#include <cmath>
#include <string>

#include "engine/HeadlessRunner.h"
#include "engine/object/Transform.h"
#include "engine/object/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tools/ScriptRunner.h"

namespace {

using Line = ScriptRunner::Line;

// "Name", or "Parent/Name" for one of many parts of one name ("Level5/Face").
engine::GameObject* activeNamed(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
    for (const auto& o : engine::World::get().objects()) {
        if (o->name() != name || !o->activeInHierarchy() || o->isDestroyPending())
            continue;
        const engine::Transform* up = o->transform().parent();
        if (parent.empty() || (up && up->gameObject().name() == parent))
            return o.get();
    }
    return nullptr;
}

struct Look {
    glm::vec4 color{0.0f};
    glm::vec2 at{0.0f};
    bool shown = false;
    bool operator==(const Look&) const = default;
};

Look lookOf(const std::string& name)
{
    Look l;
    engine::GameObject* o = activeNamed(name);
    if (!o)
        return l;
    l.shown = true;
    if (auto* g = o->getComponent<engine::Graphic>())
        l.color = g->color();
    if (auto* rt = o->getComponent<engine::RectTransform>())
        l.at = rt->anchoredPosition();
    return l;
}

std::string checkSeconds(const Line& l)
{
    double v = 0.0;
    const std::string& s = l.args[1];
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v > 0.0 && v <= 600.0
               ? std::string()
               : "SECONDS expected (above 0, up to 600), saw '" + s + "'";
}

std::string watch(ScriptRunner& s, const Line& l, bool wantMoving)
{
    const std::string& name = l.args[0];
    const double seconds = std::stod(l.args[1]);
    const Look first = lookOf(name);
    if (!first.shown)
        return "no active object named '" + name + "'";
    // Real time: a flash goes on while a notice holds the game.
    const float began = engine::Time::unscaledTime();
    int changes = 0;
    Look last = first;
    while (engine::Time::unscaledTime() - began + 1e-4 < seconds) {
        s.runner().step();
        const Look now = lookOf(name);
        changes += now == last ? 0 : 1;
        last = now;
    }
    if (wantMoving)
        return changes > 0 ? std::string() : "'" + name + "' stood still";
    return changes == 0 ? std::string() : "'" + name + "' changed " + std::to_string(changes) + " times";
}

[[maybe_unused]] const bool registered = [] {
    ScriptRunner::addKind({"expect shown", "expect shown NAME [no]", 1, 2,
                           [](const Line& l) {
                               return l.args.size() < 2 || l.args[1] == "no" ? std::string() : "'no' or nothing after the name";
                           },
                           [](ScriptRunner&, const Line& l) {
                               const bool wanted = l.args.size() < 2;
                               const bool shown = activeNamed(l.args[0]) != nullptr;
                               if (shown == wanted)
                                   return std::string();
                               return "'" + l.args[0] + (shown ? "' is shown" : "' is not shown");
                           }});
    ScriptRunner::addKind({"expect still", "expect still NAME SECONDS", 2, 2, checkSeconds,
                           [](ScriptRunner& s, const Line& l) { return watch(s, l, false); }});
    ScriptRunner::addKind({"expect moving", "expect moving NAME SECONDS", 2, 2, checkSeconds,
                           [](ScriptRunner& s, const Line& l) { return watch(s, l, true); }});
    return true;
}();

} // namespace
