#include "core/LevelFile.h"

#include <cstring>
#include <variant>

#include "core/LittleEndian.h"

namespace {

using namespace LittleEndian;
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
