#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A level a player made. It is kept in the data folder's levels/ as the three files of a shipped
// level under a name instead of a number (NAME.bytes, NAME_h.bytes, NAME_ob.bytes), beside a rules
// file (NAME.json) for what the three cannot hold: backdrop and ground, and the bot's proof.
// Shared as one file, a `.loblevel`.
struct CustomLevel {
    static constexpr std::size_t MAX_NAME = 40;
    static constexpr const char* EXTENSION = ".loblevel";

    // A name is 1 to 40 letters, digits, '_' or '-', not starting with '-' and not ending in
    // "_h" or "_ob" (those would be another level's files): nothing in it leads out of the folder.
    static bool validName(std::string_view name) { return nameProblem(name).empty(); }
    static std::string nameProblem(std::string_view name);

    // The data folder's levels/.
    static std::string folder();
    struct Paths {
        std::string level, hard, objects, rules;
    };
    static Paths paths(const std::string& folder, const std::string& name);
    // The names of the levels in `folder`, sorted.
    static std::vector<std::string> list(const std::string& folder);

    // What the bot reached on the level as it was proved. Only a proof whose fingerprint is the
    // level's own counts: a level changed since is not proved.
    struct Proof {
        int balls = 0;
        int perfect = 0;
        int limit = 0;
        float seconds = 0.0f;
        int star3 = 0, star2 = 0; // percent of the limit, as the level file holds them
        std::uint64_t fingerprint = 0;
    };
    struct Rules {
        int themeOf = -1;  // the level kind whose backdrop it shows; -1: its own
        int groundOf = -1; // the level kind whose ground it shows; -1: its own
        std::optional<Proof> proof;
        // A text that is no rules file reads as no rules.
        static Rules parse(const std::string& text);
        std::string write() const;
    };

    // The three files' fingerprint (the rules file is not part of it).
    static std::uint64_t fingerprint(const std::vector<std::uint8_t>& level,
                                     const std::optional<std::vector<std::uint8_t>>& hard,
                                     const std::optional<std::vector<std::uint8_t>>& objects);

    // One level's files as they are kept.
    struct Files {
        std::string name;
        std::vector<std::uint8_t> level;
        std::optional<std::vector<std::uint8_t>> hard, objects;
        std::optional<std::string> rules;
        std::uint64_t fingerprint() const { return CustomLevel::fingerprint(level, hard, objects); }
        // The proof of the rules file when it is this level's.
        std::optional<Proof> proof() const;
        // What makes the files unplayable (damaged, out of range), empty when nothing does.
        std::string problem() const;
    };
    static std::optional<Files> read(const std::string& folder, const std::string& name, std::string* why);
    // Writes all four (removing a hard flag or object list it does not have).
    static bool write(const std::string& folder, const Files& files, std::string* why);

    // The one file a level is shared as: a tag, a format version, the name, the three files and
    // the rules, and a checksum over all of it.
    static constexpr std::uint32_t PACK_VERSION = 1;
    static std::vector<std::uint8_t> pack(const Files& files);
    // Refuses, with one line in `why`, anything that is not a whole, undamaged pack of a playable
    // level under a valid name.
    static std::optional<Files> unpack(const std::vector<std::uint8_t>& bytes, std::string* why);
    static constexpr std::size_t MAX_PACK = std::size_t{4} << 20;
    // The checksum a pack ends in (CRC-32 of everything before it).
    static std::uint32_t checksum(const std::uint8_t* data, std::size_t size);
    // Reads a .loblevel file and keeps its level in `folder`: under its own name, unless a
    // different level holds that name, then under NAME-2, NAME-3...; the same level again is
    // not copied twice. The name it is kept under, or none with `why`.
    static std::optional<std::string> import(const std::string& packFile, const std::string& folder, std::string* why);
};
