/*
 * Turns the design tables into finished levels, a star table and a summary page. stage() picks a
 * kind, build() runs the matching Builder method, and that method fills the level's settings and
 * its list of pieces. Each step seeds its own random sequence from the design seed, the level
 * number and a stream number, so a level comes out the same whether built alone or with the rest.
 * Draws are taken in sequence, so adding or moving one changes what follows in that level. Changed
 * content changes the fingerprint, and starTable() then ignores the bot's old record.
 */
#include "tools/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "engine/platform/Files.h"
#include "targets/Cannon.h"
#include "targets/Obstacle.h"

namespace {

// splitmix64: small, fast and the same on every compiler (the standard distributions are not).
class DesignRandom {
public:
    // The stream number keeps the decisions about one level apart: 1 picks the kind, 2 the
    // content, 3 the hard flag. An extra draw in one of them leaves the other two as they were.
    DesignRandom(std::uint64_t seed, std::uint64_t level, std::uint64_t stream)
        : _state(seed ^ (level * 0x9E3779B97F4A7C15ull) ^ (stream * 0xD1B54A32D192ED03ull))
    {
        // The first output is thrown away, so the first value a caller sees is the second of the
        // sequence.
        next();
    }
    std::uint64_t next()
    {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int range(int a, int b) // both ends included
    {
        // Equal or reversed ends return a without taking a draw, so opening up a fixed range in
        // the tables also shifts the later draws of that level.
        if (b <= a)
            return a;
        return a + static_cast<int>(next() % static_cast<std::uint64_t>(b - a + 1));
    }
    int range(const LevelDesign::Range& r) { return range(r.min, r.max); }
    float uniform(float a, float b)
    {
        // The top 53 bits, divided by 2 to the 53rd, give a double from 0 up to just below 1. The
        // cast to float can round that up to 1, so b itself can come out. A draw is taken even
        // when a equals b.
        const double u = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
        return a + static_cast<float>(u) * (b - a);
    }
    // Draws 0 to 99, so 0 percent never happens and 100 percent always does.
    bool chance(int percent) { return range(0, 99) < percent; }

private:
    std::uint64_t _state;
};

// Quantised to 1/1000 so the files read back as the tables say.
float q(float v) { return std::round(v * 1000.0f) / 1000.0f; }

// Builds a piece without rotation and at unit scale. The builders pass the same point as pos and
// ext for a piece that stays put, and a second point for one that moves. What the three extra
// values mean depends on the type.
ObjectRecord record(int type, glm::vec3 pos, glm::vec3 ext, float e1 = 1.0f, float e2 = 1.0f, float e3 = 1.0f)
{
    ObjectRecord r;
    r.type = type;
    r.position = {q(pos.x), q(pos.y), q(pos.z)};
    r.rotation = glm::vec3(0.0f);
    r.scale = glm::vec3(1.0f);
    r.extPos = {q(ext.x), q(ext.y), q(ext.z)};
    r.extraValue = q(e1);
    r.extraValue2 = q(e2);
    r.extraValue3 = q(e3);
    return r;
}

// Spreads `count` centres over [lo, hi] at least `gap` apart, jittered.
std::vector<float> spread(DesignRandom& rng, int count, float lo, float hi, float gap)
{
    std::vector<float> xs;
    if (count <= 0)
        return xs;
    const float span = hi - lo;
    const float step = span / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float centre = lo + step * (static_cast<float>(i) + 0.5f);
        // Half of the room left over, so two neighbours that jitter towards each other still keep
        // the gap. Two centres over -2.4 to 2.4 with gap 1.7 have step 2.4 and slack 0.35: they
        // lie around -1.2 and 1.2 and come no closer than 1.7. When the step is smaller than the
        // gap the slack is 0 and the centres sit exactly one step apart.
        const float slack = std::max(0.0f, (step - gap) * 0.5f);
        xs.push_back(centre + rng.uniform(-slack, slack));
    }
    return xs;
}

// Fills one level in place. It holds references only, so the design, ramp, generator and level
// must outlive it, as they do inside build(). Exactly one of the kind methods is meant to run per
// level, since each sets the limit and adds to the same object list.
struct Builder {
    const LevelDesign& d;
    const LevelDesign::Ramp& ramp;
    DesignRandom& rng;
    GeneratedLevel& out;
    int level;

    const LevelDesign::Field& f() const { return d.field; }

    // A moving piece travels sideways and back, staying on the field.
    glm::vec3 pathOffset(float x)
    {
        float dx = rng.uniform(0.6f, 1.2f) * (rng.chance(50) ? 1.0f : -1.0f);
        // Turning round keeps the distance: from x = 2.0 an offset of 0.9 would end at 2.9, past
        // the edge at 2.4, so the piece goes to 1.1 instead. This holds as long as x starts on the
        // field and the field is at least 2.4 wide, twice the longest offset.
        if (x + dx > f().xMax || x + dx < f().xMin)
            dx = -dx;
        return {dx, 0.0f, 0.0f};
    }

    int canType()
    {
        // Two rolls in a row, so the wood share applies to what iron left over: 20 percent iron
        // and 50 percent wood give 20 iron, 40 wood and 40 plain cans in a hundred.
        if (rng.chance(ramp.ironPercent))
            return Obstacle::CAN_IRON;
        if (rng.chance(ramp.woodPercent))
            return Obstacle::CAN_WOOD;
        return Obstacle::CAN;
    }

    // Cans stacked as a pyramid standing on `topY`, centred on x; as many in the bottom row as the
    // board holds, the rest in rows above. A can's pivot is its bottom.
    void canStack(int count, float x, float z, float topY, int forcedType = -1)
    {
        // With a radius of 0.11 the pitch is 0.26, and a board 1.4 wide holds five cans in a row.
        // cans() repeats this sum to work out what fits on a stand, so the two must change
        // together.
        const float pitch = f().canRadius * 2.0f + 0.04f;
        const int widest = std::max(1, static_cast<int>(f().panelWidth / pitch));
        int bottom = 1;
        // Finds the smallest bottom row whose full pyramid holds the count: 7 cans need a bottom
        // row of 4, because 3 gives only 6, and they land as 4 and 3.
        while (bottom * (bottom + 1) / 2 < count && bottom < widest)
            ++bottom;
        int placed = 0;
        for (int row = 0; placed < count; ++row) {
            // The lower bound of 1 keeps the loop moving when the count exceeds the widest
            // pyramid: 16 cans on a bottom row of five go 5, 4, 3, 2, 1 and one more on top.
            const int inRow = std::max(1, std::min(bottom - row, count - placed));
            const float y = topY + f().canHeight * static_cast<float>(row) + 0.002f;
            for (int i = 0; i < inRow; ++i) {
                // Centres the row on x. Three cans sit at -0.26, 0 and 0.26 and two at -0.13 and
                // 0.13, so in a full pyramid each can stands over the gap between two below.
                const float cx = x + (static_cast<float>(i) - static_cast<float>(inRow - 1) * 0.5f) * pitch;
                const glm::vec3 p{cx, y, z};
                // A forced type skips canType() and its rolls.
                out.objects.push_back(record(forcedType >= 0 ? forcedType : canType(), p, p));
                ++placed;
            }
        }
    }

    // A stand: a pillar with a board on top. Stands stay put: cans riding a floating board were
    // shaken loose by it, and a moving stack cannot be led by the bot any more than by a player;
    // moving targets come from the other kinds of level.
    float stand(float x, float z)
    {
        const glm::vec3 pillar{x, f().groundY, z};
        out.objects.push_back(record(Obstacle::PILLAR, pillar, pillar));
        // The board is placed by its centre, hence the half thickness here and again in the
        // result. With the default field the centre is at -0.2 + 1.0 + 0.05 = 0.85, and the
        // returned top, where cans stand, is 0.9.
        const glm::vec3 board{x, f().groundY + f().pillarHeight + f().panelHeight * 0.5f, z};
        out.objects.push_back(record(Obstacle::PANEL_H, board, board));
        return board.y + f().panelHeight * 0.5f;
    }

    void cans()
    {
        const int total = rng.range(ramp.cans);
        const bool warning = rng.chance(ramp.warningPercent);
        const float pitch = f().canRadius * 2.0f + 0.04f;
        const int widest = std::max(1, static_cast<int>(f().panelWidth / pitch));
        // A full pyramid: a bottom row of five makes 15 cans.
        const int perStand = widest * (widest + 1) / 2;
        // Stands never overlap sideways, so none hides another from the rack; with a warning
        // stand there is room for two more.
        const int most = warning ? 2 : 3;
        // The lower bound is the number of stands needed to hold the cans without going over a
        // full pyramid, as far as the most allowed permits; the upper bound keeps every stand from
        // being empty. 20 cans at 15 per stand need at least 2. For a total of zero or more the
        // lower bound cannot pass the upper one, which std::clamp requires.
        const int stands = std::clamp(rng.range(ramp.stands), std::min(most, (total + perStand - 1) / perStand),
                                      std::min(total, most));
        const int slots = stands + (warning ? 1 : 0);
        // A warning can stands alone just past one end of the row, in the near half where flying
        // cans seldom go.
        const int warningSlot = warning ? (rng.chance(50) ? 0 : slots - 1) : -1;
        const float room = warning ? 1.4f : 0.0f;
        // Leaves the warning stand's end of the row free. With it on the left, the other stands
        // share -1.0 to 2.4, and two of them land at -0.15 and 1.55.
        std::vector<float> xs = spread(rng, stands, f().xMin + (warningSlot == 0 ? room : 0.0f),
                                       f().xMax - (warningSlot == slots - 1 && warning ? room : 0.0f),
                                       f().panelWidth + 0.3f);
        // A lone stand goes near the middle instead of wherever the wide spread put it. The draw
        // made by spread() is already spent.
        if (stands == 1 && !warning)
            xs = {rng.uniform(-0.6f, 0.6f)};
        // Inserted at the matching end, so that xs lines up with the slot numbers used below.
        if (warning)
            xs.insert(warningSlot == 0 ? xs.begin() : xs.end(), warningSlot == 0 ? f().xMin + 0.2f : f().xMax - 0.2f);
        const float zMid = (f().zMin + f().zMax) * 0.5f;
        int left = total;
        int standIndex = 0;
        for (int s = 0; s < slots; ++s) {
            const bool isWarning = s == warningSlot;
            // Neighbouring boards alternate between the near and far half of the field.
            const bool far = !isWarning && (warning ? (s % 2) != (warningSlot % 2) : s % 2 == 1);
            // Both halves stop 0.6 short of the middle, so a near and a far stand are at least 1.2
            // apart in depth. With the default field, near is 9 to 11.4 and far is 12.6 to 15.
            const float z = far ? rng.uniform(zMid + 0.6f, f().zMax) : rng.uniform(f().zMin, zMid - 0.6f);
            const float x = xs[static_cast<std::size_t>(s)];
            const float top = stand(x, z);
            // Warning cans come on top of the drawn total: they are taken neither from the cans
            // left to place nor into the ball limit.
            if (isWarning) {
                canStack(rng.range(1, 2), x, z, top, Obstacle::CAN_WARNING);
                continue;
            }
            const int remainingStands = stands - standIndex;
            // Rounds up over the stands still to fill, so the counts differ by one at most and the
            // last stand takes what remains: 7 cans on three stands go 3, 2, 2.
            const int here = (left + remainingStands - 1) / remainingStands;
            canStack(here, x, z, top);
            left -= here;
            ++standIndex;
        }
        // Each stand costs a throw or two beyond its cans: knocked cans can stay on the board.
        out.file._limit = total + stands + rng.range(ramp.slack);
    }

    void plates()
    {
        const int rows = std::clamp(rng.range(ramp.stands), 1, 3);
        for (int r = 0; r < rows; ++r) {
            // Rows stand at fixed depths, 10.5, 12 and 13.5 with the default field; only height
            // and sideways position vary.
            const float z = f().zMin + 1.5f + static_cast<float>(r) * 1.5f;
            const float y = f().groundY + rng.uniform(0.8f, 1.6f);
            const float x = rng.uniform(-0.8f, 0.8f);
            const glm::vec3 p{x, y, z};
            const bool moving = rng.chance(ramp.movingPercent);
            out.objects.push_back(record(Obstacle::PLATE, p, moving ? p + pathOffset(x) : p, rng.uniform(2.5f, 4.0f)));
        }
        const int plates = rows * f().platesPerRow;
        // The goal is 50 to 80 percent of the plates, rounded down: 65 percent of 10 is 6. The
        // limit then allows that many balls plus the slack, so it is tied to the goal and not to
        // the plates on the field.
        const int mission = std::max(1, plates * rng.range(50, 80) / 100);
        out.file._missionValue = mission;
        out.file._limit = mission + rng.range(ramp.slack);
    }

    void panels()
    {
        static const int boards[] = {Obstacle::PANEL3, Obstacle::PANEL4, Obstacle::PANEL5, Obstacle::PANEL7};
        const int count = std::clamp(rng.range(ramp.stands), 1, 2);
        const std::vector<float> xs = count == 1 ? std::vector<float>{rng.uniform(-0.5f, 0.5f)}
                                                 : spread(rng, count, f().xMin + 0.8f, f().xMax - 0.8f, 1.6f);
        int boardSum = 0;
        for (int i = 0; i < count; ++i) {
            // The choice widens with the level: PANEL3 alone below 150, then one more board at
            // 150, 300 and 450.
            const int kind = boards[rng.range(0, std::min(3, level / 150))];
            const float z = rng.uniform(f().zMin + 2.0f, f().zMax);
            const glm::vec3 p{xs[static_cast<std::size_t>(i)], f().groundY + f().panelBoardHeight, z};
            const bool moving = rng.chance(ramp.movingPercent);
            out.objects.push_back(record(kind, p, moving ? p + pathOffset(p.x) : p, rng.uniform(3.0f, 5.0f)));
            // A PANEL3 adds 10, and each step up in the enumerator value adds 5 more. Renumbering
            // the panel types in Obstacle would change the goals.
            boardSum += 10 + 5 * (kind - Obstacle::PANEL3);
        }
        if (level > 300 && rng.chance(30)) {
            // A low blank screen on the ground in front: the numbers behind show over it.
            const glm::vec3 p{rng.uniform(-1.0f, 1.0f), f().groundY, f().zMin};
            out.objects.push_back(record(Obstacle::PANEL_BLANK, p, p + pathOffset(p.x), rng.uniform(2.0f, 3.0f)));
        }
        // A goal of 60 to 90 percent of the sum, rounded down: a single PANEL3 at 75 percent asks
        // for 7.
        out.file._missionValue = std::max(5, boardSum * rng.range(60, 90) / 100);
        out.file._limit = 5 + rng.range(ramp.slack) + count;
    }

    void fruits()
    {
        static const int launchers[] = {Obstacle::FRUITS_NORMAL, Obstacle::FRUITS_NEXT, Obstacle::FRUITS_EVERY};
        const int count = std::clamp(rng.range(ramp.stands), 1, 3);
        const std::vector<float> xs = spread(rng, count, f().xMin + 0.6f, f().xMax - 0.6f, 1.0f);
        for (int i = 0; i < count; ++i) {
            // Levels below 200 use the first launcher alone; the second joins at 200 and the third
            // at 400.
            const int kind = launchers[rng.range(0, std::min(2, level / 200))];
            // A launcher's mouth stands on its barrel; a fruit rises half the power factor above
            // it, for about 1 / speed factor seconds.
            const glm::vec3 p{xs[static_cast<std::size_t>(i)], f().groundY + Cannon::HEIGHT,
                              rng.uniform(f().zMin + 1.0f, f().zMax - 1.0f)};
            out.objects.push_back(record(kind, p, p, rng.uniform(4.0f, 6.0f), rng.uniform(0.9f, 1.3f), rng.uniform(1.5f, 3.0f)));
        }
        // One extra launcher at the far edge, from level 151 on. It is not part of count, so it
        // adds nothing to the fruit total or the limit.
        if (level > 150 && rng.chance(ramp.warningPercent)) {
            static const int bombs[] = {Obstacle::CANNON_NORMAL, Obstacle::CANNON_NEXT, Obstacle::CANNON_EVERY};
            const glm::vec3 p{rng.uniform(-0.5f, 0.5f), f().groundY + Cannon::HEIGHT, f().zMax};
            out.objects.push_back(record(bombs[rng.range(0, 2)], p, p, rng.uniform(4.0f, 6.0f), 1.0f, rng.uniform(2.0f, 4.0f)));
        }
        const int total = rng.range(ramp.targets) + count;
        out.file._fruitB = std::max(0, total / 3);
        out.file._fruitM = std::max(0, total / 3);
        // The small ones take the remainder, so the three always add up to the total: 8 splits
        // into 2, 2 and 4.
        out.file._fruitS = total - out.file._fruitB - out.file._fruitM;
        out.file._limit = total + rng.range(ramp.slack) + 2;
    }

    void timed()
    {
        // For the timed kinds the limit holds seconds, not balls; report() lists the two in
        // separate columns for that reason.
        out.file._limit = rng.range(ramp.timed);
    }

    void rtargets()
    {
        timed();
        const int count = rng.range(ramp.targets);
        const std::vector<float> xs = spread(rng, count, f().xMin + 0.4f, f().xMax - 0.4f, 0.7f);
        for (int i = 0; i < count; ++i) {
            const glm::vec3 p{xs[static_cast<std::size_t>(i)], f().groundY + rng.uniform(0.6f, 1.8f),
                              rng.uniform(f().zMin + 1.0f, f().zMax)};
            const bool moving = rng.chance(ramp.movingPercent);
            out.objects.push_back(record(Obstacle::RTARGET, p, moving ? p + pathOffset(p.x) : p, rng.uniform(1.8f, 3.0f),
                                         rng.uniform(0.8f, 1.8f), rng.uniform(2.5f, 4.0f)));
        }
        // Half of the targets, rounded down but at least one: 5 gives 2.
        out.file._rTargetBigTarget = std::max(1, count / 2);
        // The goal is two or three times the number of targets placed.
        out.file._missionValue = count * rng.range(2, 3);
    }

    void htargets()
    {
        timed();
        const glm::vec3 p{0.0f, f().groundY + 2.4f, rng.uniform(f().zMin + 2.0f, f().zMax)};
        out.objects.push_back(record(Obstacle::HTARGET, p, p));
        // Drops by one every 250 levels: 4 at the start, 2 at level 500, none from level 1000.
        out.file._htargetBig = std::max(0, 4 - level / 250);
        out.file._missionValue = rng.range(ramp.targets) * 2;
    }

    // Places no objects, only settings, so writeTree() writes no object list for such a level. The
    // shares in each group add up to 100, because the last one is worked out as the rest.
    void parasuits()
    {
        timed();
        LevelFile& l = out.file;
        l._missionValue = rng.range(ramp.targets) * 2;
        // The big share shrinks by one every 25 levels, down to 10 at level 1000, and the small
        // share grows by as much: level 250 has 40, 30 and 30.
        l._parasuitBig = std::max(10, 50 - level / 25);
        l._parasuitMiddle = 30;
        l._parasuitSmall = 100 - l._parasuitBig - l._parasuitMiddle;
        // Grows by one every 15 levels and stops at 60, reached at level 900.
        l._parasuitLong = std::min(60, level / 15);
        l._parasuitShort = 100 - l._parasuitLong;
        l._parasuitDurationAreaA = 30;
        l._parasuitDurationAreaB = 70;
        // Shortens with the level to no less than 1.6, reached at level 980. B and C follow as
        // fixed fractions: level 700 gives 2.0, 1.6 and 1.2.
        l._parasuitDurationA = q(std::max(1.6f, 3.0f - static_cast<float>(level) / 700.0f));
        l._parasuitDurationB = q(l._parasuitDurationA * 0.8f);
        l._parasuitDurationC = q(l._parasuitDurationA * 0.6f);
        l._parasuitCountAreaA = 40;
        l._parasuitCountAreaB = 80;
        l._parasuitCountA = 1;
        l._parasuitCountB = level > 300 ? 3 : 1;
        l._parasuitCountC = level > 500 ? 7 : 3;
        // The range keeps a width of 0.6 and moves up with the level: 0.8 to 1.4 near the start,
        // 1.3 to 1.9 at level 1000.
        l._parasuitGravityMin = q(0.8f + static_cast<float>(level) / 2000.0f);
        l._parasuitGravityMax = q(l._parasuitGravityMin + 0.6f);
        l._parasuitGravityTic = 0.1f;
    }

    // Built like parasuits(): settings without objects, and pairs of shares that add up to 100.
    void drums()
    {
        timed();
        LevelFile& l = out.file;
        l._missionValue = rng.range(ramp.targets) * 2;
        // Falls from 80 by one every 20 levels to 30 at level 1000; level 400 has 60 big and 40
        // small.
        l._drumBig = std::max(30, 80 - level / 20);
        l._drumSmall = 100 - l._drumBig;
        // Rises by one every 12 levels and stops at 50, reached at level 600.
        l._drumDoubleSide = std::min(50, level / 12);
        l._drumSingleSide = 100 - l._drumDoubleSide;
        l._drumDurationAreaA = 30;
        l._drumDurationAreaB = 70;
        // Reaches its floor of 1.5 at level 910; level 700 gives 1.8, 1.44 and 1.17.
        l._drumDurationA = q(std::max(1.5f, 2.8f - static_cast<float>(level) / 700.0f));
        l._drumDurationB = q(l._drumDurationA * 0.8f);
        l._drumDurationC = q(l._drumDurationA * 0.65f);
        l._drumCountAreaA = 40;
        l._drumCountAreaB = 80;
        l._drumCountA = 1;
        l._drumCountB = level > 300 ? 3 : 1;
        l._drumCountC = 3;
        l._drumGravityMin = q(0.6f + static_cast<float>(level) / 2500.0f);
        l._drumGravityMax = q(l._drumGravityMin + 0.5f);
        l._drumGravityTic = 0.1f;
    }
};

} // namespace

int LevelGenerator::kindOf(int level) const
{
    // A level named as an introduction gets that kind without a draw. If two kinds name the same
    // level, the lower number wins.
    for (int k = 0; k < LevelDesign::KIND_COUNT; ++k) {
        if (_design.introductions[static_cast<std::size_t>(k)] == level)
            return k;
    }
    // Otherwise a weighted draw among the kinds introduced so far. With weights 5, 3 and 2 the
    // total is 10, and a pick of 6 goes to 1 after the first and to -2 after the second, so the
    // second kind is chosen. Both loops must skip the same kinds, or the pick would not match the
    // total.
    DesignRandom rng(_design.seed, static_cast<std::uint64_t>(level), 1);
    int total = 0;
    for (int k = 0; k < LevelDesign::KIND_COUNT; ++k) {
        if (_design.introductions[static_cast<std::size_t>(k)] <= level)
            total += _design.kindWeights[static_cast<std::size_t>(k)];
    }
    int pick = rng.range(0, std::max(0, total - 1));
    for (int k = 0; k < LevelDesign::KIND_COUNT; ++k) {
        if (_design.introductions[static_cast<std::size_t>(k)] > level)
            continue;
        pick -= _design.kindWeights[static_cast<std::size_t>(k)];
        if (pick < 0)
            return k;
    }
    // Reached when the weights of the introduced kinds add up to nothing.
    return GameManager::CAN;
}

GeneratedLevel LevelGenerator::build(int number, int kind, const LevelDesign::Ramp& ramp) const
{
    GeneratedLevel out;
    out.number = number;
    // Seeded by the file number alone, so the kind and the ramp do not affect the sequence, only
    // what is made of it.
    DesignRandom rng(_design.seed, static_cast<std::uint64_t>(number), 2);
    out.file._type = kind;
    out.file._windMin = q(ramp.windMin);
    // Keeps the upper wind from falling below the lower one when a ramp has them reversed.
    out.file._windMax = q(std::max(ramp.windMin, ramp.windMax));
    Builder b{_design, ramp, rng, out, number};
    switch (kind) {
    case GameManager::CAN: b.cans(); break;
    case GameManager::PANEL: b.panels(); break;
    case GameManager::PLATE: b.plates(); break;
    case GameManager::FRUITS: b.fruits(); break;
    case GameManager::RTARGET: b.rtargets(); break;
    case GameManager::PARASUIT: b.parasuits(); break;
    case GameManager::HTARGET: b.htargets(); break;
    case GameManager::DRUM: b.drums(); break;
    default: break;
    }
    return out;
}

GeneratedLevel LevelGenerator::stage(int level) const
{
    GeneratedLevel out = build(level, kindOf(level), _design.rampFor(level));
    const LevelDesign::Hard& h = _design.hard;
    DesignRandom rng(_design.seed, static_cast<std::uint64_t>(level), 3);
    // No level below `after` is hard, even on a multiple: with the defaults level 25 is not, 50
    // is, and other levels from 40 on have a 3 percent chance. The test on h.every also guards the
    // remainder against division by zero, so 0 turns the regular hard levels off.
    out.hard = level >= h.after && ((h.every > 0 && level >= h.firstAt && level % h.every == 0) ||
                                     rng.chance(h.extraChancePercent));
    return out;
}

GeneratedLevel LevelGenerator::challenge(std::size_t index) const
{
    // The number names the file and seeds the draws, while the difficulty comes from the ramp at
    // the paired rampFrom level. at() throws for an index past either list.
    const int number = _design.challengeFiles.at(index);
    return build(number, GameManager::CAN, _design.rampFor(_design.challengeRampFrom.at(index)));
}

std::vector<GeneratedLevel> LevelGenerator::stages() const
{
    std::vector<GeneratedLevel> out;
    for (int n = 1; n <= _design.stageCount; ++n)
        out.push_back(stage(n));
    return out;
}

std::vector<GeneratedLevel> LevelGenerator::challenges() const
{
    std::vector<GeneratedLevel> out;
    for (std::size_t i = 0; i < _design.challengeFiles.size(); ++i)
        out.push_back(challenge(i));
    return out;
}

std::string LevelGenerator::starTable(const std::vector<GeneratedLevel>& stages, const BotRecords& records)
{
    // Grade = perfect hits + limit - balls thrown, against a share of the limit; a perfect game
    // (every throw a perfect hit) scores the whole limit.
    std::ostringstream out;
    for (const GeneratedLevel& l : stages) {
        // Percentages are rounded down from one below the exact share: the grade compares in
        // floating point, where 0.7 * 10 comes out a hair above 7.
        const int limit = std::max(1, l.file._limit);
        int reached = limit - 1;
        auto it = records.find(l.number);
        // A record counts only while the level still has the content the bot played; after a
        // change it is treated as if there were none.
        const bool recorded = it != records.end() && it->second.fingerprint == levelFingerprint(l);
        // One miss of slack below what the bot reached keeps the table true when the bot or the
        // physics improve a little.
        if (recorded)
            reached = it->second.perfect + limit - it->second.balls - 1;
        // Without a record, one below the limit stands in for the bot's result, and the share is
        // kept at 50 or more. A limit of 10 gives 899 / 10 = 89. With a record of 8 balls and 5
        // perfect hits, reached is 5 + 10 - 8 - 1 = 6 and the share is 59.
        const int three = std::clamp((100 * reached - 1) / limit, recorded ? 0 : 50, 100);
        // Two points below the three-star mark, at least 20 percent but never above `three`: the
        // cases above give 69 and 39.
        const int two = std::min(three, std::max(20, (100 * (reached - 2) - 1) / limit));
        out << l.number << ',' << three << ',' << two << '\n';
    }
    return out.str();
}

std::uint64_t levelFingerprint(const std::vector<std::uint8_t>& levelFile, const std::vector<std::uint8_t>& objectList)
{
    // The 64-bit FNV-1a hash, whose multiplication is meant to wrap. Saved records hold its
    // results, so changing any step here would make all of them stop matching.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const auto* bytes : {&levelFile, &objectList}) {
        for (std::uint8_t b : *bytes) {
            h ^= b;
            h *= 0x100000001b3ull;
        }
        h ^= 0xff; // keeps the two parts from sliding into each other
        h *= 0x100000001b3ull;
    }
    return h;
}

std::uint64_t levelFingerprint(const GeneratedLevel& level)
{
    // Hashes the same bytes that writeTree() puts on disk. An empty object list counts as no
    // bytes, just as no file is written for it.
    return levelFingerprint(level.file.write(), level.objects.empty() ? std::vector<std::uint8_t>{}
                                                                       : ObjectList::write(level.objects));
}

BotRecords loadBotRecords(const std::string& path, std::string* damage)
{
    BotRecords records;
    auto fail = [&](const std::string& why) {
        if (damage)
            *damage = why;
        return records;
    };
    // A missing file is normal and is not reported as damage; the result is simply empty.
    if (!engine::Files::exists(path))
        return records;
    auto text = engine::Files::readText(path);
    if (!text)
        return fail("cannot be read");
    // With exceptions turned off, bad JSON yields a discarded value, which fails the is_object()
    // test below.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("levels") || !j["levels"].is_object())
        return fail("is not a records file (no \"levels\" object)");
    // Each record is read on its own, so a damaged one is skipped and the rest survive. Only the
    // first is reported, which needs `damage` to be empty when passed in.
    for (const auto& [key, v] : j["levels"].items()) {
        try {
            BotRecord r;
            r.fingerprint = std::stoull(v.at("fingerprint").get<std::string>(), nullptr, 16);
            r.balls = v.at("balls").get<int>();
            r.perfect = v.at("perfect").get<int>();
            records[std::stoi(key)] = r;
        } catch (...) {
            if (damage && damage->empty())
                *damage = "the record of level \"" + key + "\" is damaged";
        }
    }
    return records;
}

bool saveBotRecords(const std::string& path, const BotRecords& records)
{
    // The ordered type keeps keys in the order they were added, so the comment stays at the top of
    // the file and the levels follow the order of the records.
    nlohmann::ordered_json levels = nlohmann::ordered_json::object();
    for (const auto& [n, r] : records) {
        // Sixteen hex digits and the terminator. The fingerprint is stored as text, and
        // loadBotRecords() reads it back in base 16.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(r.fingerprint));
        levels[std::to_string(n)] = {{"fingerprint", hex}, {"balls", r.balls}, {"perfect", r.perfect}};
    }
    nlohmann::ordered_json j = {{"comment", "What the bot reached on each cleared level, written by "
                                            "'lobtoss level check --play --record'; the star table is built from it."},
                                {"levels", levels}};
    return engine::Files::write(path, j.dump(1) + "\n");
}

// Stops at the first failure and leaves what was already written. Files of levels that are not in
// the list are not touched.
bool LevelGenerator::writeTree(const std::string& dir, const std::vector<GeneratedLevel>& levels,
                               const std::string& stars, std::string* error)
{
    const std::string map = dir + "/Map";
    if (!engine::Files::makeDirectories(map)) {
        if (error)
            *error = "cannot create " + map;
        return false;
    }
    auto fail = [&](const std::string& path) {
        if (error)
            *error = "cannot write " + path;
        return false;
    };
    for (const GeneratedLevel& l : levels) {
        const std::string base = map + "/" + std::to_string(l.number);
        if (!engine::Files::write(base + ".bytes", l.file.write()))
            return fail(base + ".bytes");
        if (l.hard) {
            if (!engine::Files::write(base + "_h.bytes", std::vector<std::uint8_t>{1}))
                return fail(base + "_h.bytes");
        } else {
            // Clears the flag an earlier run may have left, since this level is no longer hard.
            // The object list below is handled the same way.
            engine::Files::remove(base + "_h.bytes");
        }
        if (!l.objects.empty()) {
            if (!engine::Files::write(base + "_ob.bytes", ObjectList::write(l.objects)))
                return fail(base + "_ob.bytes");
        } else {
            engine::Files::remove(base + "_ob.bytes");
        }
    }
    // The star table goes last, after every level file has been written.
    const std::string data = dir + "/Data";
    if (!engine::Files::makeDirectories(data) || !engine::Files::write(data + "/StarData.txt", stars))
        return fail(data + "/StarData.txt");
    return true;
}

std::string LevelGenerator::report(const std::vector<GeneratedLevel>& stages, const std::vector<GeneratedLevel>& challenges)
{
    std::ostringstream out;
    out << "# Game content\n\n"
           "Authored sources live here; `build/content` receives a copy of them and everything generated\n"
           "from them. The level ladder is drawn from `design/levels.json` by `lobtoss level generate`, which\n"
           "the build runs; no generated file is committed. This page is generated too:\n\n"
           "```\nbuild/lobtoss level generate --out build/content --design content/design/levels.json "
           "--report content/README.md\n```\n\n## The ladder\n\n";
    std::map<int, int> kinds;
    for (const auto& l : stages)
        ++kinds[l.file._type];
    out << "| kind | STAGE levels | first level |\n|---|---|---|\n";
    for (int k = 0; k < LevelDesign::KIND_COUNT; ++k) {
        // Stays 0 in the table when no stage has this kind.
        int first = 0;
        for (const auto& l : stages) {
            if (l.file._type == k) {
                first = l.number;
                break;
            }
        }
        out << "| " << LevelDesign::kindName(k) << " | " << kinds[k] << " | " << first << " |\n";
    }
    out << "\n| levels | wind | ball limit (counted) | seconds (timed) | objects | CAN levels | hard levels |\n"
           "|---|---|---|---|---|---|---|\n";
    // Groups by position, a hundred at a time, with a shorter last group. The row labels match the
    // level numbers because stages() returns them in order from 1.
    for (std::size_t from = 0; from < stages.size(); from += 100) {
        float wMin = 1e9f, wMax = -1e9f;
        int lMin = 1 << 30, lMax = 0, tMin = 1 << 30, tMax = 0, oMin = 1 << 30, oMax = 0, cans = 0;
        std::vector<int> hard;
        for (std::size_t i = from; i < std::min(stages.size(), from + 100); ++i) {
            const auto& l = stages[i];
            wMin = std::min(wMin, l.file._windMin);
            wMax = std::max(wMax, l.file._windMax);
            // These four kinds get their limit from timed(), so it must not be mixed with the ball
            // counts.
            const bool timed = l.file._type == GameManager::RTARGET || l.file._type == GameManager::PARASUIT ||
                               l.file._type == GameManager::HTARGET || l.file._type == GameManager::DRUM;
            (timed ? tMin : lMin) = std::min(timed ? tMin : lMin, l.file._limit);
            (timed ? tMax : lMax) = std::max(timed ? tMax : lMax, l.file._limit);
            oMin = std::min(oMin, static_cast<int>(l.objects.size()));
            oMax = std::max(oMax, static_cast<int>(l.objects.size()));
            cans += l.file._type == GameManager::CAN ? 1 : 0;
            if (l.hard)
                hard.push_back(l.number);
        }
        out << "| " << from + 1 << "-" << std::min(stages.size(), from + 100) << " | " << wMin << "-" << wMax << " | "
            << lMin << "-" << lMax << " | " << tMin << "-" << tMax << " | " << oMin << "-" << oMax << " | " << cans
            << " | ";
        for (std::size_t i = 0; i < hard.size(); ++i)
            out << (i ? ", " : "") << hard[i];
        out << " |\n";
    }
    out << "\nCHALLENGE files (all CAN): ";
    for (std::size_t i = 0; i < challenges.size(); ++i)
        out << (i ? ", " : "") << challenges[i].number << " (" << challenges[i].objects.size() << " objects)";
    out << "; the chain also draws on STAGE files 80 to 500, of which "
        << std::count_if(stages.begin(), stages.end(),
                         [](const GeneratedLevel& l) {
                             return l.number >= 80 && l.number <= 500 && l.file._type == GameManager::CAN;
                         })
        << " are CAN levels.\n";
    return out.str();
}
