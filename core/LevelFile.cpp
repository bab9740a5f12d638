/*
 * Turns a level's rule record into bytes, back again and into JSON, and checks that its values are
 * ones the game can run. Tables of member pointers, one for the header and one for each section
 * layout, drive reading, writing, printing and the finiteness check alike, so an edit to a table
 * changes all four. The type, last field of the header, picks the section that follows. Parsing
 * looks only at sizes; value ranges are a separate call, so a record that parses may still be
 * refused by valueProblem().
 */
#include "core/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <tuple>
#include <variant>

#include "core/LittleEndian.h"

namespace {

using namespace LittleEndian;
using Field = std::variant<int LevelFile::*, float LevelFile::*>;
// Ties a member's name to a pointer to it. The variant tells int from float, which decides how its
// four bytes are read, written and printed.
struct Named {
    const char* name;
    Field field;
};

// The name is the member's own spelling, so renaming a member also renames its JSON key and its
// name in messages from the finiteness check.
#define LT_FIELD(f) Named{#f, &LevelFile::f}

const std::vector<Named>& header()
{
    // The order here is the byte order of the file. _type must stay fifth: parse() reads it at
    // offset 16 before it walks the table.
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
    // 19 fields of 4 bytes, so with the 20-byte header such a level takes 96 bytes. Adding,
    // dropping or moving an entry changes the layout, and existing files would then be misread.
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
    // Type 0 and every number without a case, negative ones included, use the shortest section, so
    // an unknown type is not an error here.
    default:
        return can;
    }
}

#undef LT_FIELD

// Moves the caller's pointer on, so a second call carries on where the first stopped: the header
// leaves p at byte 20, where the section starts. Nothing here checks the end of the buffer; the
// caller must have compared its size first.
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

// The mirror of readFields(): it walks the same table in the same order, so what it appends reads
// back into the same members.
void writeFields(const LevelFile& file, const std::vector<Named>& fields, std::vector<std::uint8_t>& out)
{
    for (const auto& n : fields) {
        if (auto* i = std::get_if<int LevelFile::*>(&n.field))
            writeInt(out, file.*(*i));
        else
            writeFloat(out, file.*(std::get<float LevelFile::*>(n.field)));
    }
}

// The ordered JSON type keeps keys as they were inserted, so the output follows the file order.
void jsonFields(const LevelFile& file, const std::vector<Named>& fields, nlohmann::ordered_json& out)
{
    for (const auto& n : fields) {
        if (auto* i = std::get_if<int LevelFile::*>(&n.field))
            out[n.name] = file.*(*i);
        else
            out[n.name] = file.*(std::get<float LevelFile::*>(n.field)); // NaN and infinity print as null
    }
}

// Far beyond every shipped level (winds up to about 3, spawner times of a few seconds, fall
// speeds near 1, at most 45 balls or seconds), near enough that every sum and product the game
// makes of them stays in range and a game stays a few minutes of play.
constexpr float MAX_WIND = 20.0f;
constexpr float MAX_SPAWN_SECONDS = 3600.0f;
// Above zero, so that a target a spawner drops does come down.
constexpr float MIN_FALL_SPEED = 0.1f;
constexpr float MAX_FALL_SPEED = 100.0f;
constexpr float MAX_FALL_STEPS = 10000.0f;
constexpr int MAX_LIMIT = 1000;    // balls, or seconds of a timed level
constexpr int MAX_MISSION = 100000; // a score to reach
constexpr int MAX_FRUITS = 100;    // of each size
constexpr int MAX_HTARGET_BIG = 1000;
// Chances are thresholds of a draw in 0 to 99: -1 and 100 stand for never and always.

std::string outside(const char* name, float value, float lo, float hi)
{
    // Both ends are allowed. NaN fails both comparisons and so is reported as outside.
    if (value >= lo && value <= hi)
        return {};
    return std::string(name) + " is " + std::to_string(value) + ", outside " + std::to_string(lo) + " to " +
           std::to_string(hi);
}

std::string outside(const char* name, int value, int lo, int hi)
{
    if (value >= lo && value <= hi)
        return {};
    return std::string(name) + " is " + std::to_string(value) + ", outside " + std::to_string(lo) + " to " +
           std::to_string(hi);
}

// The spawner's fall speed range and step, as the spawner draws from them: a step of 0 or below
// counts as 1.
// A spawner that never drops within the level's time may hold any speed (a level whose targets
// are all placed); one that drops needs its targets to fall.
std::string fallProblem(const char* name, float min, float max, float tic, bool drops)
{
    // With drops set, both speeds must lie in 0.1 to 100; without it, -100 to 100 will do.
    for (auto [what, v] : {std::pair{"GravityMin", min}, std::pair{"GravityMax", max}})
        if (auto p = outside(what, v, drops ? MIN_FALL_SPEED : -MAX_FALL_SPEED, MAX_FALL_SPEED); !p.empty())
            return std::string(name) + p;
    const float step = tic > 0.0f ? tic : 1.0f;
    // The absolute difference accepts the two speeds in either order. Speeds 1 and 2 with a step
    // of 0.00001 make about 100000 steps and are refused; with a step of 0 they make one.
    if (std::abs(max - min) / step > MAX_FALL_STEPS)
        return std::string(name) + "GravityTic " + std::to_string(tic) + " cuts the fall speed range into more than " +
               std::to_string(static_cast<int>(MAX_FALL_STEPS)) + " steps";
    return {};
}

// The first value outside its range, or empty.
std::string firstOutside(std::initializer_list<std::tuple<const char*, int, int, int>> values)
{
    for (auto [name, v, lo, hi] : values)
        if (auto p = outside(name, v, lo, hi); !p.empty())
            return p;
    return {};
}

// The times between a spawner's drops (0: one batch a frame, which the spawners bound themselves).
std::string spawnerProblem(const char* name, const float (&durations)[3])
{
    static const char* const D[] = {"DurationA", "DurationB", "DurationC"};
    for (int i = 0; i < 3; ++i)
        if (auto p = outside(D[i], durations[i], 0.0f, MAX_SPAWN_SECONDS); !p.empty())
            return std::string(name) + p;
    return {};
}

} // namespace

// Returns the first problem found, or an empty string. Only the header and the section of the
// current type are looked at for finiteness; values left in other kinds' members do not matter.
std::string LevelFile::valueProblem() const
{
    // Done before the ranges, because a NaN step would fail the test for being above zero in
    // fallProblem() and pass as 1.
    for (const auto* fields : {&header(), &section(_type)})
        for (const auto& n : *fields)
            if (auto* f = std::get_if<float LevelFile::*>(&n.field); f && !std::isfinite(this->*(*f)))
                return std::string(n.name) + " is not a finite number";
    for (auto [name, v] : {std::pair{"_windMin", _windMin}, std::pair{"_windMax", _windMax}})
        if (auto p = outside(name, v, -MAX_WIND, MAX_WIND); !p.empty())
            return p;
    // The spawners divide by the level's time.
    const bool spawns = _type == 5 || _type == 7;
    // Kinds without a spawner may have a limit of 0.
    if (auto p = outside("_limit", _limit, spawns ? 1 : 0, MAX_LIMIT); !p.empty())
        return p;
    // Types 0 and 3, and those from 8 up, have no mission value in their section.
    if (_type != 0 && _type != 3 && _type < 8)
        if (auto p = outside("_missionValue", _missionValue, 0, MAX_MISSION); !p.empty())
            return p;
    switch (_type) {
    case 3:
        return firstOutside({{"_fruitB", _fruitB, 0, MAX_FRUITS},
                             {"_fruitM", _fruitM, 0, MAX_FRUITS},
                             {"_fruitS", _fruitS, 0, MAX_FRUITS}});
    case 6:
        // Taken from the row's size: a negative count means every board small.
        return outside("_htargetBig", _htargetBig, -MAX_HTARGET_BIG, MAX_HTARGET_BIG);
    case 5:
        if (auto p = firstOutside({{"_parasuitBig", _parasuitBig, -1, 100},
                                   {"_parasuitMiddle", _parasuitMiddle, -1, 100},
                                   {"_parasuitLong", _parasuitLong, -1, 100}});
            !p.empty())
            return p;
        if (auto p = spawnerProblem("_parasuit", {_parasuitDurationA, _parasuitDurationB, _parasuitDurationC});
            !p.empty())
            return p;
        // The shortest of the three times decides whether anything drops: with a limit of 60,
        // times of 60, 80 and 100 count as never dropping, while 59.5 in place of 60 makes the
        // stricter speed range apply.
        return fallProblem("_parasuit", _parasuitGravityMin, _parasuitGravityMax, _parasuitGravityTic,
                           std::min({_parasuitDurationA, _parasuitDurationB, _parasuitDurationC}) < _limit);
    case 7:
        if (auto p = firstOutside({{"_drumBig", _drumBig, -1, 100}, {"_drumDoubleSide", _drumDoubleSide, -1, 100}});
            !p.empty())
            return p;
        if (auto p = spawnerProblem("_drum", {_drumDurationA, _drumDurationB, _drumDurationC});
            !p.empty())
            return p;
        return fallProblem("_drum", _drumGravityMin, _drumGravityMax, _drumGravityTic,
                           std::min({_drumDurationA, _drumDurationB, _drumDurationC}) < _limit);
    default:
        return {};
    }
}

// The smallest size parse() accepts for a type, and exactly what write() produces: 24 bytes for
// type 0, 28 for type 1, 100 for type 5.
std::size_t LevelFile::fileSize(int type) { return HEADER_SIZE + 4 * section(type).size(); }

// Gives nothing when the bytes are too few, with the cause in `reason` unless that is null. Bytes
// past the section are ignored.
std::optional<LevelFile> LevelFile::parse(const std::vector<std::uint8_t>& bytes, std::string* reason)
{
    // Must come before the type is read, since that read needs bytes 16 to 19.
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
    // Members belonging to other kinds' sections are not touched by the reads and keep their
    // initial values.
    LevelFile file;
    const std::uint8_t* p = bytes.data();
    readFields(file, header(), p);
    readFields(file, section(type), p);
    return file;
}

// Only the section of the current _type is written, so values held for another kind are lost on a
// round trip.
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
