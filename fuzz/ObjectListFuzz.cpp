// Any bytes as an object list: only whole records are read, they write back unchanged, and building
// them (garbage types, NaN poses and all) never crashes the obstacle manager.
#include <cstdlib>
#include <cstring>

#include "core/LevelFile.h"
#include "core/ObjectList.h"
#include "engine/Engine.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "targets/ObstacleManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (engine::Log::setEnabled(false), true);
    (void)quiet;
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string damage;
    const auto records = ObjectList::parse(bytes, &damage);
    if (!records.empty()) {
        if (size < 4 + records.size() * ObjectRecord::SIZE)
            std::abort();
        const auto written = ObjectList::write(records);
        if (std::memcmp(written.data() + 4, data + 4, written.size() - 4) != 0)
            std::abort();
    }
    ObjectList::toJson(records).dump();

    auto* manager = engine::GameObject::create("Obstacles")->addComponent<ObstacleManager>();
    std::size_t built = 0;
    for (const auto& r : records) {
        if (++built > 64)
            break;
        manager->createObstacle(static_cast<ObstacleType>(r.type), r.position, r.rotation, r.scale, r.extPos,
                                r.extraValue, r.extraValue2, r.extraValue3);
    }
    manager->reset();
    manager->isLeftObstacle();
    manager->clear(true);
    engine::Engine::get().resetWorld();
    return 0;
}
