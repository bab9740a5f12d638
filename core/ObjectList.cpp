/*
 * Converts a level's placed objects between bytes, records and JSON, and judges whether the
 * records can be played. parse tolerates a wrong count and reads what is whole, while valueProblem
 * refuses the entire list at its first bad record, so a caller that wants both judgements needs
 * both calls. write lays out the same fields in the order parse reads them.
 */
#include "core/ObjectList.h"

#include <cmath>
#include <map>
#include <tuple>

#include "core/LittleEndian.h"
#include "core/ObstacleType.h"

using namespace LittleEndian;

namespace {
nlohmann::ordered_json vec(const glm::vec3& v) { return nlohmann::ordered_json::array({v.x, v.y, v.z}); }
} // namespace

std::vector<ObjectRecord> ObjectList::parse(const std::vector<std::uint8_t>& bytes, std::string* damage)
{
    std::vector<ObjectRecord> records;
    auto report = [&](std::string why) {
        if (damage)
            *damage = std::move(why);
    };
    if (damage)
        damage->clear();
    // Too few bytes for the count itself: the list is empty and the damage is reported, as with a
    // negative count below.
    if (bytes.size() < 4) {
        report("shorter than its record count");
        return records;
    }
    const std::int32_t count = readInt(bytes.data());
    const std::size_t whole = (bytes.size() - 4) / ObjectRecord::SIZE;
    if (count < 0) {
        report("negative record count " + std::to_string(count));
        return records;
    }
    // The product is taken in 64 bits so that a huge count cannot wrap round and seem to match the
    // size.
    if (bytes.size() != 4 + static_cast<std::uint64_t>(count) * ObjectRecord::SIZE)
        report("record count " + std::to_string(count) + " disagrees with the size (" + std::to_string(whole) +
               " whole records in " + std::to_string(bytes.size()) + " bytes)");
    // The smaller number wins, so reading never runs past the buffer: a count of 5 with 3 whole
    // records gives 3, and a count of 2 with 3 whole records gives 2.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), whole);
    records.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = bytes.data() + 4 + i * ObjectRecord::SIZE;
        ObjectRecord r;
        // The offsets follow the order in which write puts the fields out: the type, four vectors
        // of 12 bytes each, then three floats. A change in one function needs the same change in
        // the other.
        r.type = readInt(p);
        auto v3 = [&](int offset) { return glm::vec3(readFloat(p + offset), readFloat(p + offset + 4), readFloat(p + offset + 8)); };
        r.position = v3(4);
        r.rotation = v3(16);
        r.scale = v3(28);
        r.extPos = v3(40);
        r.extraValue = readFloat(p + 52);
        r.extraValue2 = readFloat(p + 56);
        r.extraValue3 = readFloat(p + 60);
        records.push_back(r);
    }
    return records;
}

std::vector<std::uint8_t> ObjectList::write(const std::vector<ObjectRecord>& records)
{
    std::vector<std::uint8_t> out;
    out.reserve(4 + records.size() * ObjectRecord::SIZE);
    writeInt(out, static_cast<std::int32_t>(records.size()));
    for (const auto& r : records) {
        writeInt(out, r.type);
        for (const glm::vec3* v : {&r.position, &r.rotation, &r.scale, &r.extPos}) {
            writeFloat(out, v->x);
            writeFloat(out, v->y);
            writeFloat(out, v->z);
        }
        writeFloat(out, r.extraValue);
        writeFloat(out, r.extraValue2);
        writeFloat(out, r.extraValue3);
    }
    return out;
}

nlohmann::ordered_json ObjectList::toJson(const std::vector<ObjectRecord>& records)
{
    auto out = nlohmann::ordered_json::array();
    for (const auto& r : records) {
        const char* name = obstacleTypeName(r.type);
        // The list of name and value pairs becomes one JSON object, its keys kept in this order.
        // Records need not have passed valueProblem, so a type without a name is still written
        // out.
        out.push_back({{"_obstacleType", r.type},
                       {"name", name ? name : "unknown"},
                       {"position", vec(r.position)},
                       {"rotation", vec(r.rotation)},
                       {"scale", vec(r.scale)},
                       {"extPos", vec(r.extPos)},
                       {"_extraValue", r.extraValue},
                       {"_extraValue2", r.extraValue2},
                       {"_extraValue3", r.extraValue3}});
    }
    return out;
}

namespace {

// Shipped levels place everything within a few metres of the stand (|x| < 4, z 9 to 15), at
// scale 1. Extra values are each kind's to read: every kind clamps its own (a cannon's launch, a
// panel's path), so they are not judged here.
constexpr float MAX_DISTANCE = 100.0f;
// Ten full turns of 360 degrees, either way.
constexpr float MAX_ANGLE = 3600.0f;
constexpr float MIN_SCALE = 0.01f;
constexpr float MAX_SCALE = 20.0f;

bool within(const glm::vec3& v, float lo, float hi)
{
    for (int i = 0; i < 3; ++i)
        if (!(v[i] >= lo && v[i] <= hi))
            return false;
    return true;
}

// Bounds the size without its sign, so mirrored objects pass while scales close to zero do not.
// The negated test also refuses NaN, which fails every comparison.
bool scaleWithin(const glm::vec3& v)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(v[i]) >= MIN_SCALE && std::abs(v[i]) <= MAX_SCALE))
            return false;
    return true;
}

} // namespace

std::string ObjectList::valueProblem(const std::vector<ObjectRecord>& records)
{
    // Checked first, so the loop below never runs over more records than a level may hold.
    if (records.size() > MAX_OBJECTS)
        return std::to_string(records.size()) + " objects, more than the " + std::to_string(MAX_OBJECTS) +
               " a level holds";
    std::map<std::tuple<int, int, int>, int> cells;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ObjectRecord& r = records[i];
        const std::string which = "object " + std::to_string(i);
        if (!obstacleTypeName(r.type))
            return which + " has type " + std::to_string(r.type) + ", which is no object kind";
        const auto finite = [](float v) { return std::isfinite(v); };
        // One NaN or infinite component makes the whole sum non-finite, which is enough to choose
        // the wording; the refusal itself comes from the range test.
        if (!within(r.position, -MAX_DISTANCE, MAX_DISTANCE) || !within(r.extPos, -MAX_DISTANCE, MAX_DISTANCE))
            return which + (finite(r.position.x + r.position.y + r.position.z + r.extPos.x + r.extPos.y + r.extPos.z)
                                ? " lies more than 100 m out"
                                : " holds a value that is not a finite number");
        if (!within(r.rotation, -MAX_ANGLE, MAX_ANGLE))
            return which + (finite(r.rotation.x + r.rotation.y + r.rotation.z)
                                ? " is turned more than ten times round"
                                : " holds a value that is not a finite number");
        if (!scaleWithin(r.scale))
            return which + (finite(r.scale.x + r.scale.y + r.scale.z) ? " has a scale outside 0.01 to 20"
                                                                      : " holds a value that is not a finite number");
        // floor keeps cells equally large across zero: -0.5 falls in cell -1 and 0.5 in cell 0,
        // where a plain cast would put both in 0. The range test above has already kept the values
        // small enough for an int.
        const auto cell = std::make_tuple(static_cast<int>(std::floor(r.position.x)),
                                          static_cast<int>(std::floor(r.position.y)),
                                          static_cast<int>(std::floor(r.position.z)));
        // The count includes the current object, so exactly MAX_PER_CELL may share a cell and the
        // next one is named in the message.
        if (++cells[cell] > MAX_PER_CELL)
            return "more than " + std::to_string(MAX_PER_CELL) + " objects crowd the cubic metre of object " +
                   std::to_string(i);
    }
    return {};
}
