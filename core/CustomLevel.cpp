/*
 * Stores player-made levels on disk and moves them in and out of one shareable file. pack writes a
 * tag, a version and length-prefixed parts, then a CRC-32; unpack checks size, tag, checksum,
 * version and each length before it judges the contents through Files::problem. import joins
 * unpack, read and write to keep a level under a free name. Rules text is read leniently, and a
 * proof in it counts only while its fingerprint matches the level's files.
 */
#include "core/CustomLevel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/LevelFile.h"
#include "core/LittleEndian.h"
#include "core/ObjectList.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"

using namespace LittleEndian;

namespace {

// Backdrops and grounds by their word in the rules file, as the level kind that shows them.
struct Look {
    const char* word;
    int kind;
};
constexpr Look THEMES[] = {{"outside", GameManager::CAN}, {"circus", GameManager::PLATE}};
constexpr Look GROUNDS[] = {{"normal", GameManager::CAN},
                            {"plate", GameManager::PLATE},
                            {"drum", GameManager::DRUM},
                            {"none", GameManager::HTARGET}};

// An unknown word gives -1, the same value Rules uses for the level's own look.
template <std::size_t N>
int kindOf(const Look (&looks)[N], const std::string& word)
{
    for (const Look& l : looks)
        if (word == l.word)
            return l.kind;
    return -1;
}

// A kind outside the table, -1 included, gives nullptr, and Rules::write then leaves the key out.
template <std::size_t N>
const char* wordOf(const Look (&looks)[N], int kind)
{
    for (const Look& l : looks)
        if (kind == l.kind)
            return l.word;
    return nullptr;
}

// Table-driven CRC-32 with the reflected polynomial. The table is built once, on the first call.
// The register starts inverted and is inverted again at the end, so empty input gives 0.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // One step per bit of the index, so the main loop can take a whole byte with one
            // lookup.
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

constexpr char TAG[8] = {'L', 'O', 'B', 'L', 'E', 'V', 'E', 'L'};
// Stands in the length field of a part that is not there, which keeps it distinct from a present
// part of 0 bytes.
constexpr std::int32_t ABSENT = -1;

// A hard flag of one byte takes five bytes in the pack, the length 1 and the byte; an absent one
// takes four, the length -1 alone.
void putPart(std::vector<std::uint8_t>& out, const std::optional<std::vector<std::uint8_t>>& part)
{
    writeInt(out, part ? static_cast<std::int32_t>(part->size()) : ABSENT);
    if (part)
        out.insert(out.end(), part->begin(), part->end());
}

} // namespace

std::uint32_t CustomLevel::checksum(const std::uint8_t* data, std::size_t size) { return crc32(data, size); }

// Returns the first rule the name breaks, as text for the player, or an empty string for a valid
// name. The length is counted in bytes.
std::string CustomLevel::nameProblem(std::string_view name)
{
    if (name.empty())
        return "a level name is empty";
    if (name.size() > MAX_NAME)
        return "a level name is at most " + std::to_string(MAX_NAME) + " characters";
    // The ranges are spelled out so that the locale has no say; dots, slashes and the bytes of
    // non-ASCII letters all fail.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            return "a level name holds only letters, digits, '_' and '-'";
    }
    if (name.front() == '-')
        return "a level name does not start with '-'";
    // A level called wall_h would be stored in wall_h.bytes, exactly where the level wall keeps
    // its hard flag.
    if (name.ends_with("_h") || name.ends_with("_ob"))
        return "a level name does not end in _h or _ob";
    return {};
}

std::string CustomLevel::folder() { return engine::Application::persistentDataPath() + "/levels"; }

// Joins the text without checking it, so nameProblem has to pass first, as it does in read and
// write.
CustomLevel::Paths CustomLevel::paths(const std::string& folder, const std::string& name)
{
    const std::string base = folder + "/" + name;
    return {base + ".bytes", base + "_h.bytes", base + "_ob.bytes", base + ".json"};
}

std::vector<std::string> CustomLevel::list(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads turn a missing or unreadable folder into an empty list instead of
    // an exception.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& p = it->path();
        if (p.extension() != ".bytes" || !it->is_regular_file(ec))
            continue;
        const std::string stem = p.stem().string();
        // This also drops the companion files: of wall.bytes, wall_h.bytes and wall_ob.bytes only
        // the stem wall is a valid name.
        if (validName(stem))
            names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    return names;
}

CustomLevel::Rules CustomLevel::Rules::parse(const std::string& text)
{
    Rules r;
    // With exceptions switched off, broken text gives a discarded value, which is not an object,
    // so the defaults are returned.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object())
        return r;
    if (auto t = j.find("theme"); t != j.end() && t->is_string())
        r.themeOf = kindOf(THEMES, t->get<std::string>());
    if (auto g = j.find("ground"); g != j.end() && g->is_string())
        r.groundOf = kindOf(GROUNDS, g->get<std::string>());
    if (auto p = j.find("proof"); p != j.end() && p->is_object()) {
        // Takes a JSON integer from 0 to 1000000 and checks the range before narrowing to int. A
        // value written as 12.0 is a floating-point number to the parser and is refused.
        auto whole = [&](const char* key, int& v) {
            auto f = p->find(key);
            if (f == p->end() || !f->is_number_integer())
                return false;
            const auto n = f->get<std::int64_t>();
            if (n < 0 || n > 1000000)
                return false;
            v = static_cast<int>(n);
            return true;
        };
        Proof proof;
        auto seconds = p->find("seconds");
        auto print = p->find("fingerprint");
        // A proof is taken whole or not at all: one missing or mistyped field leaves it empty,
        // while theme and ground stay as read.
        if (whole("balls", proof.balls) && whole("perfect", proof.perfect) && whole("limit", proof.limit) &&
            whole("star3", proof.star3) && whole("star2", proof.star2) && seconds != p->end() &&
            seconds->is_number() && print != p->end() && print->is_string()) {
            proof.seconds = seconds->get<float>();
            try {
                std::size_t used = 0;
                const std::string hex = print->get<std::string>();
                proof.fingerprint = std::stoull(hex, &used, 16);
                // stoull stops at the first character that is no hex digit: "12zz" uses 2 of 4
                // characters and is refused. Text with no digits, or too large for 64 bits, throws
                // and also leaves no proof.
                if (used == hex.size() && std::isfinite(proof.seconds))
                    r.proof = proof;
            } catch (...) {
            }
        }
    }
    return r;
}

std::string CustomLevel::Rules::write() const
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    if (const char* t = wordOf(THEMES, themeOf))
        j["theme"] = t;
    if (const char* g = wordOf(GROUNDS, groundOf))
        j["ground"] = g;
    if (proof) {
        char hex[17];
        // The fingerprint goes out as text, the form parse expects; sixteen digits and the
        // terminator fill the 17 characters.
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(proof->fingerprint));
        // Seconds are rounded to hundredths, so 12.3456 is written as 12.35.
        j["proof"] = {{"balls", proof->balls},     {"perfect", proof->perfect}, {"limit", proof->limit},
                      {"seconds", std::round(static_cast<double>(proof->seconds) * 100.0) / 100.0},
                      {"star3", proof->star3},     {"star2", proof->star2},     {"fingerprint", hex}};
    }
    return j.dump(2) + "\n";
}

// A 64-bit FNV-1a hash over the parts in a fixed order. Changing the order, the marker bytes or
// the constants would make every proof already written stop matching.
std::uint64_t CustomLevel::fingerprint(const std::vector<std::uint8_t>& level,
                                       const std::optional<std::vector<std::uint8_t>>& hard,
                                       const std::optional<std::vector<std::uint8_t>>& objects)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&](std::uint8_t b) {
        h ^= b;
        h *= 0x100000001b3ull;
    };
    for (const std::vector<std::uint8_t>* part : {&level, hard ? &*hard : nullptr, objects ? &*objects : nullptr}) {
        // A missing file and an empty one differ.
        mix(part ? 1 : 0);
        if (!part)
            continue;
        for (std::uint8_t b : *part)
            mix(b);
        // Closes the part, so that where it ends counts in the hash too.
        mix(0xff);
    }
    return h;
}

// Parses the rules text and hashes the files on each call, so a caller that needs the proof
// repeatedly should keep the result.
std::optional<CustomLevel::Proof> CustomLevel::Files::proof() const
{
    if (!rules)
        return std::nullopt;
    auto p = Rules::parse(*rules).proof;
    if (!p || p->fingerprint != fingerprint())
        return std::nullopt;
    return p;
}

// Reports the first fault found, in the order name, level, hard flag, objects, rules. unpack runs
// this, but read and write do not, so a level read from the folder still has to be checked by its
// caller.
std::string CustomLevel::Files::problem() const
{
    if (std::string why = nameProblem(name); !why.empty())
        return why;
    std::string reason;
    // A failed parse fills reason; after a good one, valueProblem replaces it, with empty text
    // when the values are in range.
    auto file = LevelFile::parse(level, &reason);
    if (file)
        reason = file->valueProblem();
    if (!reason.empty())
        return "the level file is damaged: " + reason;
    if (hard && hard->size() != 1)
        return "the hard flag is " + std::to_string(hard->size()) + " bytes, not 1";
    if (objects) {
        std::string damage;
        const auto records = ObjectList::parse(*objects, &damage);
        if (damage.empty())
            damage = ObjectList::valueProblem(records);
        if (!damage.empty())
            return "the object list is damaged: " + damage;
    }
    // Rules::parse would quietly turn such text into defaults, so the text itself is tested here.
    if (rules && !nlohmann::json::parse(*rules, nullptr, false).is_object())
        return "the rules are not a JSON object";
    return {};
}

// Only the level file is required; each of the other parts stays empty when its file cannot be
// read. The name is checked before a path is built from it.
std::optional<CustomLevel::Files> CustomLevel::read(const std::string& folder, const std::string& name, std::string* why)
{
    auto fail = [&](std::string reason) -> std::optional<Files> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    if (std::string problem = nameProblem(name); !problem.empty())
        return fail(problem);
    const Paths p = paths(folder, name);
    Files f;
    f.name = name;
    auto level = engine::Files::read(p.level, engine::ReadLimit::LEVEL);
    if (!level)
        return fail("no level \"" + name + "\" in " + folder);
    f.level = std::move(*level);
    f.hard = engine::Files::read(p.hard, engine::ReadLimit::LEVEL);
    f.objects = engine::Files::read(p.objects, engine::ReadLimit::LEVEL);
    f.rules = engine::Files::readText(p.rules, engine::ReadLimit::LEVEL);
    return f;
}

// The files are written one after another, and a false return does not undo those already written.
bool CustomLevel::write(const std::string& folder, const Files& files, std::string* why)
{
    if (std::string problem = nameProblem(files.name); !problem.empty()) {
        if (why)
            *why = problem;
        return false;
    }
    engine::Files::makeDirectories(folder);
    const Paths p = paths(folder, files.name);
    bool ok = engine::Files::writeAtomic(p.level, files.level);
    auto optional = [&](const std::string& path, const auto& part) {
        // The write stands to the left of && so that it runs even after an earlier failure, while
        // ok stays false. For an absent part the old file is removed, or a later read would take
        // it as part of this level.
        if (part)
            ok = engine::Files::writeAtomic(path, *part) && ok;
        else
            engine::Files::remove(path);
    };
    optional(p.hard, files.hard);
    optional(p.objects, files.objects);
    optional(p.rules, files.rules);
    if (!ok && why)
        *why = "cannot write level \"" + files.name + "\" into " + folder;
    return ok;
}

std::vector<std::uint8_t> CustomLevel::pack(const Files& files)
{
    std::vector<std::uint8_t> out(std::begin(TAG), std::end(TAG));
    writeU32(out, PACK_VERSION);
    writeU32(out, static_cast<std::uint32_t>(files.name.size()));
    out.insert(out.end(), files.name.begin(), files.name.end());
    // The level becomes a filled optional here, so its length is written even when it is 0.
    putPart(out, files.level);
    putPart(out, files.hard);
    putPart(out, files.objects);
    std::optional<std::vector<std::uint8_t>> rules;
    if (files.rules)
        rules.emplace(files.rules->begin(), files.rules->end());
    putPart(out, rules);
    // Must come last: the checksum covers every byte written so far, and unpack looks for it in
    // the final four.
    writeU32(out, crc32(out.data(), out.size()));
    return out;
}

std::optional<CustomLevel::Files> CustomLevel::unpack(const std::vector<std::uint8_t>& bytes, std::string* why)
{
    auto fail = [&](std::string reason) -> std::optional<Files> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    if (bytes.size() > MAX_PACK)
        return fail("larger than a level can be (" + std::to_string(bytes.size()) + " bytes)");
    // The shortest input worth reading is 20 bytes: 8 of tag, 4 of version, 4 of name length and 4
    // of checksum.
    if (bytes.size() < sizeof TAG + 12 || !std::equal(std::begin(TAG), std::end(TAG), bytes.begin()))
        return fail("not a level file (.loblevel)");
    const std::size_t body = bytes.size() - 4;
    if (crc32(bytes.data(), body) != readU32(bytes.data() + body))
        return fail("damaged: its checksum does not match");
    std::size_t at = sizeof TAG;
    const std::uint32_t version = readU32(bytes.data() + at);
    at += 4;
    if (version != PACK_VERSION)
        return fail("format version " + std::to_string(version) + ", this game reads version " +
                    std::to_string(PACK_VERSION));
    // A length, then as many bytes; -1 for a part that is absent where that is allowed.
    auto part = [&](bool optional, std::optional<std::vector<std::uint8_t>>& into, const char* what) -> std::string {
        // at never passes body, so this unsigned subtraction cannot wrap: it starts at 12 with
        // body at least 16, and moves only over bytes already checked to be there.
        if (body - at < 4)
            return std::string("damaged: it ends before the ") + what;
        const std::int32_t n = readInt(bytes.data() + at);
        at += 4;
        if (n == ABSENT && optional)
            return {};
        // The length is held against both the size limit and the bytes remaining before anything
        // is copied. body ends ahead of the checksum, so a part cannot reach into it.
        if (n < 0 || static_cast<std::size_t>(n) > engine::ReadLimit::LEVEL || static_cast<std::size_t>(n) > body - at)
            return std::string("damaged: the ") + what + " is " + std::to_string(n) + " bytes";
        into.emplace(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += static_cast<std::size_t>(n);
        return {};
    };
    std::optional<std::vector<std::uint8_t>> name, level, rules;
    Files f;
    // A braced list is evaluated left to right, which gives the parts their order. All five are
    // read before the first problem is looked at; after a bad one the rest stay within bounds and
    // their results are dropped.
    for (std::string problem : {part(false, name, "name"), part(false, level, "level file"),
                                part(true, f.hard, "hard flag"), part(true, f.objects, "object list"),
                                part(true, rules, "rules")})
        if (!problem.empty())
            return fail(problem);
    if (at != body)
        return fail("damaged: " + std::to_string(body - at) + " bytes after its last part");
    // name and level are filled here, since a required part that is absent has already been
    // refused.
    f.name.assign(name->begin(), name->end());
    f.level = std::move(*level);
    if (rules)
        f.rules.emplace(rules->begin(), rules->end());
    if (std::string problem = f.problem(); !problem.empty())
        return fail(problem);
    return f;
}

std::optional<std::string> CustomLevel::import(const std::string& packFile, const std::string& folder, std::string* why)
{
    std::string reason;
    auto bytes = engine::Files::read(packFile, MAX_PACK + 1, &reason);
    if (!bytes) {
        if (why)
            *why = "cannot read " + packFile + ": " + reason;
        return std::nullopt;
    }
    auto files = unpack(*bytes, &reason);
    if (!files) {
        if (why)
            *why = packFile + " is refused: " + reason;
        return std::nullopt;
    }
    const std::string base = files->name;
    // Tries the plain name and then -2 up to -99.
    for (int n = 1; n < 100; ++n) {
        std::string name = base;
        if (n > 1) {
            const std::string suffix = "-" + std::to_string(n);
            // The base is cut to make room for the suffix: a name of 40 characters keeps its first
            // 38 before "-2".
            name = base.substr(0, std::min(base.size(), MAX_NAME - suffix.size())) + suffix;
        }
        auto kept = read(folder, name, nullptr);
        // The rules are left out of the comparison. A level that matches in its three files is
        // taken as already kept, and the rules file stored beside it stays as it is.
        if (kept && kept->level == files->level && kept->hard == files->hard && kept->objects == files->objects)
            return name;
        if (kept)
            continue;
        // No level could be read under this name, so it is free to take.
        files->name = name;
        if (!write(folder, *files, why))
            return std::nullopt;
        return name;
    }
    if (why)
        *why = "too many levels named " + base + " in " + folder;
    return std::nullopt;
}
