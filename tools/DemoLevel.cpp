/*
 * Writes a level as two files in the Map folder, one for its rules and one for its objects,
 * creating the folder first.
 */
#include "tools/DemoLevel.h"

#include <utility>
#include <vector>

#include "core/LevelFile.h"
#include "core/ObjectList.h"
#include "engine/platform/Files.h"
#include "targets/Obstacle.h"

void writeDemoLevel(const std::filesystem::path& root)
{
    const std::string map = (root / "Map").string();
    engine::Files::makeDirectories(map);
    LevelFile f;
    f._type = 0;
    f._limit = 6;
    f._windMin = 0.2f;
    f._windMax = 0.6f;
    // Both file names start with the level number, 1, which ties the rules to the objects in
    // 1_ob.bytes.
    engine::Files::writeAtomic(map + "/1.bytes", f.write());
    std::vector<ObjectRecord> objects;
    for (auto [type, pos] : {std::pair{Obstacle::PANEL_H, glm::vec3(0, 1.0f, 12)},
                             std::pair{Obstacle::CAN, glm::vec3(-0.65f, 1.05f, 12)},
                             std::pair{Obstacle::CAN, glm::vec3(0, 1.05f, 12)},
                             std::pair{Obstacle::CAN, glm::vec3(0.65f, 1.05f, 12)}}) {
        ObjectRecord r;
        r.type = type;
        // Both positions start out equal for each object.
        r.position = r.extPos = pos;
        objects.push_back(r);
    }
    engine::Files::writeAtomic(map + "/1_ob.bytes", ObjectList::write(objects));
}
