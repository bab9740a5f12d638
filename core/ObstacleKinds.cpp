/*
 * Keeps the obstacle kinds in a map ordered by type and mirrors them into the engine's template
 * registry. Adding a kind stores it, registers a builder under its path and rewrites the
 * type-indexed table; registerTemplates repeats the last two steps for the kinds already stored.
 */
#include "core/ObstacleKinds.h"

#include <map>
#include <memory>

#include "engine/object/Templates.h"

namespace {

// Kinds register from static initialisers, so the registry is built on first use.
std::map<int, std::unique_ptr<ObstacleKind>>& registry()
{
    static std::map<int, std::unique_ptr<ObstacleKind>> kinds;
    return kinds;
}

std::string templatePath(const ObstacleKind& kind) { return std::string("Obstacle/") + kind.name; }

void registerTemplate(ObstacleKind& kind)
{
    // The builder keeps a pointer to the stored kind, not a copy, so a dress set after
    // registration still takes effect at the next build.
    ObstacleKind* k = &kind;
    engine::Templates::registerTemplate(templatePath(kind), [k]() -> engine::GameObject* {
        engine::GameObject* root = k->build ? k->build(*k) : nullptr;
        if (root && k->dress)
            k->dress(*root, *k);
        return root;
    });
}

void writeTable()
{
    std::vector<std::string> table(OBSTACLE_TYPE_COUNT);
    for (const auto& [type, kind] : registry()) {
        // A type outside the enumeration can still be found in the registry but gets no table
        // entry.
        if (type >= 0 && type < OBSTACLE_TYPE_COUNT)
            table[static_cast<std::size_t>(type)] = templatePath(*kind);
    }
    engine::Templates::setTable(ObstacleKinds::TEMPLATE_TABLE, std::move(table));
}

} // namespace

bool ObstacleKinds::add(ObstacleKind kind)
{
    auto& slot = registry()[kind.type];
    slot = std::make_unique<ObstacleKind>(std::move(kind));
    registerTemplate(*slot);
    writeTable();
    return true;
}

ObstacleKind* ObstacleKinds::find(int type)
{
    auto it = registry().find(type);
    return it == registry().end() ? nullptr : it->second.get();
}

std::vector<ObstacleKind*> ObstacleKinds::all()
{
    std::vector<ObstacleKind*> out;
    for (auto& [type, kind] : registry())
        out.push_back(kind.get());
    return out;
}

void ObstacleKinds::registerTemplates()
{
    for (auto& [type, kind] : registry())
        registerTemplate(*kind);
    writeTable();
}
