/*
 * Maps paths to builder functions, and table names to numbered lists of paths. instantiate runs
 * the builder inside a construction scope and parents the root before the scope closes, so
 * components wake with the tree complete; instantiateAt turns an index into a path first.
 */
#include "engine/object/Templates.h"

#include <map>

#include "engine/object/World.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
struct TemplateState {
    std::map<std::string, Templates::Builder, std::less<>> builders;
    std::map<std::string, std::vector<std::string>, std::less<>> tables;
};
TemplateState& st()
{
    static TemplateState* s = new TemplateState();
    return *s;
}
} // namespace

void Templates::registerTemplate(std::string path, Builder builder)
{
    st().builders[std::move(path)] = std::move(builder);
}

bool Templates::has(std::string_view path) { return st().builders.count(path) != 0; }

std::vector<std::string> Templates::paths(std::string_view prefix)
{
    // Results come out sorted, since the map orders its keys.
    std::vector<std::string> out;
    for (const auto& [path, _] : st().builders) {
        if (path.starts_with(prefix))
            out.push_back(path);
    }
    return out;
}

GameObject* Templates::instantiate(std::string_view path, const glm::vec3& pos, const glm::quat& rot,
                                   Transform* parent)
{
    auto it = st().builders.find(path);
    if (it == st().builders.end()) {
        Log::error("no template \"", path, "\"");
        return nullptr;
    }
    // Closes on return, after the placement below, so awake already sees the final parent and
    // pose.
    ConstructionScope scope;
    GameObject* root = it->second();
    if (!root)
        return nullptr;
    // Parent first: the world pose is converted through the parent, and the other order would
    // leave pos and rot as local values.
    if (parent)
        root->transform().setParent(parent, false);
    root->transform().setPositionAndRotation(pos, rot);
    return root;
}

GameObject* Templates::instantiate(std::string_view path, Transform* parent)
{
    auto it = st().builders.find(path);
    if (it == st().builders.end()) {
        Log::error("no template \"", path, "\"");
        return nullptr;
    }
    ConstructionScope scope;
    GameObject* root = it->second();
    // No pose is set here, so the builder's local values stay and now count relative to parent.
    if (root && parent)
        root->transform().setParent(parent, false);
    return root;
}

void Templates::setTable(std::string name, std::vector<std::string> paths)
{
    st().tables[std::move(name)] = std::move(paths);
}

const std::string* Templates::pathAt(std::string_view table, int index)
{
    auto it = st().tables.find(table);
    // With 3 paths, 0 to 2 pass; -1 and 3 give null.
    if (it == st().tables.end() || index < 0 || index >= static_cast<int>(it->second.size()))
        return nullptr;
    const std::string& p = it->second[static_cast<std::size_t>(index)];
    return p.empty() ? nullptr : &p;
}

GameObject* Templates::instantiateAt(std::string_view table, int index, const glm::vec3& pos, const glm::quat& rot,
                                     Transform* parent)
{
    const std::string* path = pathAt(table, index);
    return path ? instantiate(*path, pos, rot, parent) : nullptr;
}

} // namespace engine
