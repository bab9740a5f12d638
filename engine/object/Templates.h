#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Transform;

// Named object templates: C++ functions that build an object tree and return its root. They are
// registered by path ("UI/Popup/ShopPopup", "Obstacle/CAN") and may also be listed in an index
// table (the obstacle kinds are numbered).
class Templates {
public:
    using Builder = std::function<GameObject*()>;

    static void registerTemplate(std::string path, Builder builder);
    static bool has(std::string_view path);
    static std::vector<std::string> paths(std::string_view prefix = {});

    // Builds the template, places it at pos/rot (world) under parent, then runs awake/onEnable on
    // the whole tree. Null when no template has that path.
    static GameObject* instantiate(std::string_view path, const glm::vec3& pos = glm::vec3(0.0f),
                                   const glm::quat& rot = glm::quat(1, 0, 0, 0), Transform* parent = nullptr);
    static GameObject* instantiate(std::string_view path, Transform* parent);

    // An index table names templates by number: table "Obstacle", index 3 -> its path.
    static void setTable(std::string name, std::vector<std::string> paths);
    static const std::string* pathAt(std::string_view table, int index);
    static GameObject* instantiateAt(std::string_view table, int index, const glm::vec3& pos,
                                     const glm::quat& rot, Transform* parent);
};

struct TemplateRegistration {
    TemplateRegistration(std::string path, Templates::Builder builder)
    {
        Templates::registerTemplate(std::move(path), std::move(builder));
    }
};

} // namespace engine
