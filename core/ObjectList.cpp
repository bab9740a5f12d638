/*
 * Converts a level's obstacle list between bytes, records and JSON. The file is a record count
 * followed by records of fixed size; parse() and write() spell out the same field order by hand,
 * so a change to one needs the same change in the other. Unlike a level file, a damaged list is
 * not refused: parse() returns the whole records it finds and describes the damage separately.
 */
#include "core/ObjectList.h"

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
    // Cleared at the start, so an empty text afterwards means that count and size agreed.
    if (damage)
        damage->clear();
    if (bytes.size() < 4) {
        report("shorter than its record count");
        return records;
    }
    const std::int32_t count = readInt(bytes.data());
    // Rounds down, leaving out a record cut off at the end. The check above keeps the subtraction
    // from wrapping below zero.
    const std::size_t whole = (bytes.size() - 4) / ObjectRecord::SIZE;
    if (count < 0) {
        report("negative record count " + std::to_string(count));
        return records;
    }
    // Too few and too many bytes are both reported, but reading goes on. The product is taken in
    // 64 bits, so a huge count cannot wrap round to a matching size.
    if (bytes.size() != 4 + static_cast<std::uint64_t>(count) * ObjectRecord::SIZE)
        report("record count " + std::to_string(count) + " disagrees with the size (" + std::to_string(whole) +
               " whole records in " + std::to_string(bytes.size()) + " bytes)");
    // The smaller number wins: a count of 5 with 2 whole records reads 2, a count of 1 reads 1. It
    // also keeps a damaged count from reserving huge memory.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), whole);
    records.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = bytes.data() + 4 + i * ObjectRecord::SIZE;
        ObjectRecord r;
        r.type = readInt(p);
        // Offsets count from the record's start. Each vector takes 12 bytes, hence 4, 16, 28 and
        // 40, and the last float ends at byte 64.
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
        // The order of this list is the file order that parse() expects.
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
        // The lookup can give null for a type it has no name for; the number is still written
        // beside "unknown".
        const char* name = obstacleTypeName(r.type);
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
