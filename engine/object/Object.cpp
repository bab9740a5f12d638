/*
 * Gives each object a slot number and a generation, so the pair stored in a Ref matches only while
 * that object lives. Freed slots are reused, the latest first.
 */
#include "engine/object/Object.h"

#include <vector>

namespace engine {
namespace {

// Slot 0 is never handed out so that a zeroed Ref is always dead.
struct SlotTable {
    std::vector<std::uint32_t> generations{0};
    std::vector<std::uint32_t> freeSlots;
};

SlotTable& table()
{
    static SlotTable t;
    return t;
}

} // namespace

Object::Object()
{
    SlotTable& t = table();
    if (!t.freeSlots.empty()) {
        _slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        _slot = static_cast<std::uint32_t>(t.generations.size());
        t.generations.push_back(1);
    }
    _generation = t.generations[_slot];
}

Object::~Object()
{
    SlotTable& t = table();
    // An object in slot 5 at generation 1 leaves 2 here, so old pairs fail isAlive after reuse.
    ++t.generations[_slot];
    t.freeSlots.push_back(_slot);
}

bool Object::isAlive(std::uint32_t slot, std::uint32_t generation)
{
    const SlotTable& t = table();
    return slot != 0 && slot < t.generations.size() && t.generations[slot] == generation;
}

} // namespace engine
