#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "profile/PlayerInfo.h"

// The profile's field table: every saved field once, with its key, its default, the rule its
// setter applies and whether a change is worth a cloud copy. Reading, writing and the defaults of
// a new profile all walk it, in the file's key order. The kind of value in the text follows from
// the member's type.
namespace profile {

using Saved = PlayerInfo::Saved;

enum class Rule {
    ANY,      // any different value
    RAISE,    // only an increase is taken
    LOWER,    // only a decrease is taken
    ONLY_ON,  // a flag that can only go from false to true
    ONLY_OFF, // a flag that can only go from true to false
    OWN,      // the setter has a rule of its own
};

struct Field {
    using Member = std::variant<int Saved::*, std::int64_t Saved::*, bool Saved::*, std::string Saved::*,
                                std::array<bool, PlayerInfo::BALL_COUNT> Saved::*, std::vector<int> Saved::*>;
    const char* key;
    Member member;
    std::int64_t fallback; // numbers and flags; the lists and the id start empty
    Rule rule;
    bool cloud;
};

std::span<const Field> fields();

// The entry of a member, or null for one the table does not hold.
template <class T>
const Field* fieldOf(T Saved::*member)
{
    for (const Field& f : fields()) {
        if (const auto* m = std::get_if<T Saved::*>(&f.member); m && *m == member)
            return &f;
    }
    return nullptr;
}

} // namespace profile
