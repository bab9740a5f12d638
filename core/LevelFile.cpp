#include "core/LevelFile.h"

#include <cstring>
#include <variant>

#include "targets/Obstacle.h"

namespace {

using Field = std::variant<int LevelFile::*, float LevelFile::*>;
struct Named {
    const char* name;
    Field field;
};

#define LT_FIELD(f) Named{#f, &LevelFile::f}

const std::vector<Named>& header()
{
    static const std::vector<Named> h = {LT_FIELD(_star2), LT_FIELD(_star3), LT_FIELD(_windMin), LT_FIELD(_windMax),
                                         LT_FIELD(_type)};
    return h;
}

// The section after the header, in file order, by kind.
const std::vector<Named>& section(int type)
{
    static const std::vector<Named> can = {LT_FIELD(_limit)};
    static const std::vector<Named> panel = {LT_FIELD(_limit), LT_FIELD(_missionValue)};
    static const std::vector<Named> fruits = {LT_FIELD(_limit), LT_FIELD(_fruitB), LT_FIELD(_fruitM), LT_FIELD(_fruitS)};
    static const std::vector<Named> rtarget = {LT_FIELD(_limit), LT_FIELD(_missionValue), LT_FIELD(_rTargetBigTarget)};
    static const std::vector<Named> htarget = {LT_FIELD(_limit), LT_FIELD(_missionValue), LT_FIELD(_htargetBig)};
    static const std::vector<Named> parasuit = {
        LT_FIELD(_limit), LT_FIELD(_missionValue), LT_FIELD(_parasuitBig), LT_FIELD(_parasuitMiddle),
        LT_FIELD(_parasuitSmall), LT_FIELD(_parasuitLong), LT_FIELD(_parasuitShort), LT_FIELD(_parasuitDurationAreaA),
        LT_FIELD(_parasuitDurationAreaB), LT_FIELD(_parasuitDurationA), LT_FIELD(_parasuitDurationB),
        LT_FIELD(_parasuitDurationC), LT_FIELD(_parasuitCountAreaA), LT_FIELD(_parasuitCountAreaB),
        LT_FIELD(_parasuitCountA), LT_FIELD(_parasuitCountB), LT_FIELD(_parasuitCountC), LT_FIELD(_parasuitGravityMin),
        LT_FIELD(_parasuitGravityMax), LT_FIELD(_parasuitGravityTic)};
    static const std::vector<Named> drum = {
        LT_FIELD(_limit), LT_FIELD(_missionValue), LT_FIELD(_drumBig), LT_FIELD(_drumSmall), LT_FIELD(_drumDoubleSide),
        LT_FIELD(_drumSingleSide), LT_FIELD(_drumDurationAreaA), LT_FIELD(_drumDurationAreaB), LT_FIELD(_drumDurationA),
        LT_FIELD(_drumDurationB), LT_FIELD(_drumDurationC), LT_FIELD(_drumCountAreaA), LT_FIELD(_drumCountAreaB),
        LT_FIELD(_drumCountA), LT_FIELD(_drumCountB), LT_FIELD(_drumCountC), LT_FIELD(_drumGravityMin),
        LT_FIELD(_drumGravityMax), LT_FIELD(_drumGravityTic)};
    switch (type) {
    case 1:
    case 2:
        return panel;
    case 3:
        return fruits;
    case 4:
        return rtarget;
    case 5:
        return parasuit;
    case 6:
        return htarget;
    case 7:
        return drum;
    default:
        return can;
    }
}

#undef LT_FIELD

std::uint32_t readU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void writeU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

std::int32_t readInt(const std::uint8_t* p) { return static_cast<std::int32_t>(readU32(p)); }

float readFloat(const std::uint8_t* p)
{
    const std::uint32_t bits = readU32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void writeInt(std::vector<std::uint8_t>& out, std::int32_t v) { writeU32(out, static_cast<std::uint32_t>(v)); }

void writeFloat(std::vector<std::uint8_t>& out, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    writeU32(out, bits);
}

void readFields(LevelFile& file, const std::vector<Named>& fields, const std::uint8_t*& p)
{
    for (const auto& n : fields) {
        if (auto* i = std::get_if<int LevelFile::*>(&n.field))
            file.*(*i) = readInt(p);
        else
            file.*(std::get<float LevelFile::*>(n.field)) = readFloat(p);
        p += 4;
    }
}

void writeFields(const LevelFile& file, const std::vector<Named>& fields, std::vector<std::uint8_t>& out)
{
    for (const auto& n : fields) {
        if (auto* i = std::get_if<int LevelFile::*>(&n.field))
            writeInt(out, file.*(*i));
        else
            writeFloat(out, file.*(std::get<float LevelFile::*>(n.field)));
    }
}

void jsonFields(const LevelFile& file, const std::vector<Named>& fields, nlohmann::ordered_json& out)
{
    for (const auto& n : fields) {
        if (auto* i = std::get_if<int LevelFile::*>(&n.field))
            out[n.name] = file.*(*i);
        else
            out[n.name] = file.*(std::get<float LevelFile::*>(n.field)); // NaN and infinity print as null
    }
}

nlohmann::ordered_json vec(const glm::vec3& v) { return nlohmann::ordered_json::array({v.x, v.y, v.z}); }

} // namespace

std::size_t LevelFile::fileSize(int type) { return HEADER_SIZE + 4 * section(type).size(); }

std::optional<LevelFile> LevelFile::parse(const std::vector<std::uint8_t>& bytes, std::string* reason)
{
    if (bytes.size() < HEADER_SIZE) {
        if (reason)
            *reason = "shorter than the level header (" + std::to_string(bytes.size()) + " of 20 bytes)";
        return std::nullopt;
    }
    const int type = readInt(bytes.data() + 16);
    if (bytes.size() < fileSize(type)) {
        if (reason)
            *reason = "shorter than the section of type " + std::to_string(type) + " (" +
                      std::to_string(bytes.size()) + " of " + std::to_string(fileSize(type)) + " bytes)";
        return std::nullopt;
    }
    LevelFile file;
    const std::uint8_t* p = bytes.data();
    readFields(file, header(), p);
    readFields(file, section(type), p);
    return file;
}

std::vector<std::uint8_t> LevelFile::write() const
{
    std::vector<std::uint8_t> out;
    out.reserve(fileSize(_type));
    writeFields(*this, header(), out);
    writeFields(*this, section(_type), out);
    return out;
}

nlohmann::ordered_json LevelFile::toJson() const
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    jsonFields(*this, header(), j);
    jsonFields(*this, section(_type), j);
    return j;
}

std::vector<ObjectRecord> ObjectList::parse(const std::vector<std::uint8_t>& bytes, std::string* damage)
{
    std::vector<ObjectRecord> records;
    auto report = [&](std::string why) {
        if (damage)
            *damage = std::move(why);
    };
    if (damage)
        damage->clear();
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
    if (bytes.size() != 4 + static_cast<std::uint64_t>(count) * ObjectRecord::SIZE)
        report("record count " + std::to_string(count) + " disagrees with the size (" + std::to_string(whole) +
               " whole records in " + std::to_string(bytes.size()) + " bytes)");
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), whole);
    records.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = bytes.data() + 4 + i * ObjectRecord::SIZE;
        ObjectRecord r;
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
