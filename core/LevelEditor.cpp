/*
 * Holds one level as a document of rules and object records, and rebuilds the loader's scene from
 * it after each change. The editing calls check their input, then hand the change to edit(), which
 * keeps the whole former document for undo, drops the redo steps and ends in done(). Opening or
 * starting a level replaces the document and empties both stacks. The scene is only a picture of
 * the document: _shown runs parallel to the object records, and settle() reads colliders from it
 * to find a height. save() checks the document, shows it once more and lets the loader write it.
 */
#include "core/LevelEditor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "core/ObstacleField.h"
#include "core/ObstacleKinds.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"

namespace {

// A mode's place in this table is its level type's number, so the order is part of the meaning.
constexpr const char* MODES[] = {"can", "panel", "plate", "fruits", "rtarget", "parasuit", "htarget", "drum", "oneshot"};

// Decides whether _limit counts time or balls.
bool timed(int type)
{
    return type == GameManager::RTARGET || type == GameManager::PARASUIT || type == GameManager::HTARGET ||
           type == GameManager::DRUM;
}

bool hasMission(int type) { return type != GameManager::CAN && type != GameManager::FRUITS && type != GameManager::ONESHOT; }

// The whole string must be the number: "12x" and "+5" fail, as does a value too large for int.
// After a failure v may still have changed ("12x" leaves 12), so callers must go by the result.
bool whole(const std::string& s, int& v)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool decimal(const std::string& s, float& v)
{
    std::istringstream in(s);
    in >> v;
    // Reading "1.5" runs into the end of the text, while "1.5m" stops at the m and is refused by
    // the eof test.
    return !s.empty() && in && in.eof() && std::isfinite(v);
}

std::vector<std::string> words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Words and kinds pair up by position: "circus" is the theme of a PLATE level. -1 means the
// level's own mode decides, which show() resolves.
constexpr const char* THEMES[] = {"own", "outside", "circus"};
constexpr int THEME_KIND[] = {-1, GameManager::CAN, GameManager::PLATE};
constexpr const char* GROUNDS[] = {"own", "normal", "plate", "drum", "none"};
constexpr int GROUND_KIND[] = {-1, GameManager::CAN, GameManager::PLATE, GameManager::DRUM, GameManager::HTARGET};

template <std::size_t N>
int indexOf(const char* const (&names)[N], const std::string& word)
{
    for (std::size_t i = 0; i < N; ++i)
        if (word == names[i])
            return static_cast<int>(i);
    return -1;
}

// A kind without a word of its own reads as the first name, "own".
template <std::size_t N>
const char* nameOf(const char* const (&names)[N], const int (&kinds)[N], int kind)
{
    for (std::size_t i = 0; i < N; ++i)
        if (kinds[i] == kind)
            return names[i];
    return names[0];
}

} // namespace

// Two documents are equal when their files and objects would be written alike and the other
// settings match. set() relies on this to leave no undo step for a value that changes nothing.
bool LevelEditor::Document::operator==(const Document& o) const
{
    if (file.write() != o.file.write() || hard != o.hard || themeOf != o.themeOf || groundOf != o.groundOf)
        return false;
    return ObjectList::write(objects) == ObjectList::write(o.objects);
}

std::vector<LevelEditor::PaletteEntry> LevelEditor::palette()
{
    std::vector<PaletteEntry> out;
    // Kinds without a build function are left out here, and place() refuses them too.
    for (const ObstacleKind* k : ObstacleKinds::all())
        if (k->build)
            out.push_back({static_cast<int>(k->type), k->name, k->isTarget});
    return out;
}

int LevelEditor::kindByName(const std::string& name)
{
    int n = 0;
    // Text that is a whole number is taken as a type number and never tried as a name, so an
    // unknown number gives -1 at once.
    if (whole(name, n))
        return ObstacleKinds::find(n) ? n : -1;
    for (const ObstacleKind* k : ObstacleKinds::all())
        if (name == k->name)
            return k->type;
    return -1;
}

const char* LevelEditor::modeName(int type)
{
    return type >= 0 && type < static_cast<int>(std::size(MODES)) ? MODES[type] : "can";
}

int LevelEditor::modeByName(const std::string& name)
{
    int n = 0;
    if (whole(name, n))
        return n >= 0 && n < static_cast<int>(std::size(MODES)) ? n : -1;
    return indexOf(MODES, name);
}

// The starting values of a new level of this type; fields not set here keep LevelFile's own
// defaults. A panel level, for example, gets 10 balls and a mission of 10, a drum level a time of
// 30 and a mission of 6.
LevelFile LevelEditor::blankRules(int type)
{
    LevelFile f;
    f._type = type;
    f._limit = timed(type) ? 30 : 10;
    if (hasMission(type))
        f._missionValue = type == GameManager::PANEL || type == GameManager::PLATE ? 10 : 6;
    switch (type) {
    case GameManager::FRUITS:
        f._fruitB = f._fruitM = f._fruitS = 1;
        break;
    case GameManager::RTARGET:
        f._rTargetBigTarget = 1;
        break;
    case GameManager::HTARGET:
        f._htargetBig = 4;
        break;
    case GameManager::PARASUIT:
        f._parasuitBig = 50;
        f._parasuitMiddle = 30;
        f._parasuitSmall = 20;
        f._parasuitShort = 100;
        f._parasuitDurationAreaA = 30;
        f._parasuitDurationAreaB = 70;
        f._parasuitDurationA = 3.0f;
        f._parasuitDurationB = 2.4f;
        f._parasuitDurationC = 1.8f;
        f._parasuitCountAreaA = 40;
        f._parasuitCountAreaB = 80;
        f._parasuitCountA = f._parasuitCountB = 1;
        f._parasuitCountC = 3;
        f._parasuitGravityMin = 0.8f;
        f._parasuitGravityMax = 1.4f;
        f._parasuitGravityTic = 0.1f;
        break;
    case GameManager::DRUM:
        f._drumBig = 80;
        f._drumSmall = 20;
        f._drumSingleSide = 100;
        f._drumDurationAreaA = 30;
        f._drumDurationAreaB = 70;
        f._drumDurationA = 2.8f;
        f._drumDurationB = 2.2f;
        f._drumDurationC = 1.8f;
        f._drumCountAreaA = 40;
        f._drumCountAreaB = 80;
        f._drumCountA = f._drumCountB = 1;
        f._drumCountC = 3;
        f._drumGravityMin = 0.6f;
        f._drumGravityMax = 1.1f;
        f._drumGravityTic = 0.1f;
        break;
    default:
        break;
    }
    return f;
}

LevelEditor& LevelEditor::current()
{
    static LevelEditor editor;
    return editor;
}

LevelEditor::Prover& LevelEditor::prover()
{
    // Built at the first call, so start-up code in another file can set it whatever order the
    // files are initialised in.
    static Prover p;
    return p;
}

// Type 0 is a can level. Nothing is shown yet: the scene is first touched by done().
LevelEditor::LevelEditor(LevelLoader* loader) : _loader(loader) { _doc.file = blankRules(0); }

// A loader given to the constructor wins; otherwise the current instance is asked for on each
// call, so none is held on to. The result can be null, which show() and save() test for.
LevelLoader* LevelEditor::loader() const { return _loader ? _loader : LevelLoader::Instance(); }

void LevelEditor::done()
{
    // The scene is rebuilt before the hook runs, so a listener finds it matching the document.
    show();
    if (changed)
        changed();
}

void LevelEditor::newLevel(int type)
{
    _doc = {};
    // modeByName() does the range check: 8 is kept, while 9 has no mode and becomes a can level.
    _doc.file = blankRules(modeByName(std::to_string(type)) >= 0 ? type : 0);
    _name.clear();
    _openedRules.reset();
    _undo.clear();
    _redo.clear();
    done();
}

// Everything is read and checked before the open document is touched, so a failure leaves the
// document, its undo steps and the scene as they were, with the reason in `why` if the caller gave
// one.
bool LevelEditor::openShipped(int level, std::string* why)
{
    CustomLevel::Files f;
    f.name = "level-" + std::to_string(level);
    auto bytes = engine::Resources::loadBytes(LevelLoader::levelName(level), engine::ReadLimit::LEVEL);
    if (!bytes) {
        if (why)
            *why = "no level " + std::to_string(level) + " in the game";
        return false;
    }
    f.level = std::move(*bytes);
    f.hard = engine::Resources::loadBytes(LevelLoader::hardName(level), engine::ReadLimit::LEVEL);
    f.objects = engine::Resources::loadBytes(LevelLoader::objectsName(level), engine::ReadLimit::LEVEL);
    if (std::string problem = f.problem(); !problem.empty()) {
        if (why)
            *why = "level " + std::to_string(level) + ": " + problem;
        return false;
    }
    Document d;
    // The parse result is used without a test of its own; it rests on problem() having found
    // nothing above.
    d.file = *LevelFile::parse(f.level);
    d.hard = f.hard && LevelFile::isHard(*f.hard);
    if (f.objects)
        d.objects = ObjectList::parse(*f.objects);
    _doc = std::move(d);
    // A shipped level has no custom name and no rules text, so save() will look on the disk for an
    // earlier proof.
    _name.clear();
    _openedRules.reset();
    _undo.clear();
    _redo.clear();
    done();
    return true;
}

bool LevelEditor::openCustom(const std::string& folder, const std::string& name, std::string* why)
{
    auto f = CustomLevel::read(folder, name, why);
    if (!f)
        return false;
    if (std::string problem = f->problem(); !problem.empty()) {
        if (why)
            *why = "level \"" + name + "\": " + problem;
        return false;
    }
    Document d;
    d.file = *LevelFile::parse(f->level);
    d.hard = f->hard && LevelFile::isHard(*f->hard);
    if (f->objects)
        d.objects = ObjectList::parse(*f->objects);
    // A level without a rules file keeps the document's default theme and ground.
    if (f->rules) {
        const CustomLevel::Rules r = CustomLevel::Rules::parse(*f->rules);
        d.themeOf = r.themeOf;
        d.groundOf = r.groundOf;
    }
    _doc = std::move(d);
    _name = name;
    // The text is kept as read, since the document holds only theme and ground from it and save()
    // needs its proof.
    _openedRules = f->rules;
    _undo.clear();
    _redo.clear();
    done();
    return true;
}

// The one way to make an undoable change. It records and shows whatever `change` does without
// judging it, so callers check first; a refused edit then leaves no undo step and keeps the redo
// steps.
void LevelEditor::edit(const std::function<void(Document&)>& change)
{
    _undo.push_back(_doc);
    _redo.clear();
    change(_doc);
    done();
}

namespace {
bool onBoard(float x, float z)
{
    return std::isfinite(x) && std::isfinite(z) && std::abs(x) <= LevelEditor::MAX_X && z >= LevelEditor::MIN_Z &&
           z <= LevelEditor::MAX_Z;
}
} // namespace

// Returns the new object's index, or -1 if the kind cannot be built, the spot is off the board or
// the list would break a rule. The list is tried out on a copy, so a refusal changes nothing.
int LevelEditor::place(int type, float x, float z)
{
    const ObstacleKind* kind = ObstacleKinds::find(type);
    if (!kind || !kind->build || !onBoard(x, z))
        return -1;
    std::vector<ObjectRecord> next = _doc.objects;
    ObjectRecord r;
    r.type = type;
    r.position = {x, GROUND_Y, z};
    r.extPos = r.position;
    next.push_back(r);
    if (!ObjectList::valueProblem(next).empty())
        return -1;
    // The object has to be shown at ground height first: settle() measures the colliders of the
    // built obstacle.
    edit([&](Document& d) { d.objects = std::move(next); });
    const int index = static_cast<int>(_doc.objects.size()) - 1;
    settle(index);
    return index;
}

// Lifts or lowers an object so that its lowest collider point meets what is under it. If its
// bounds begin 0.2 below its position and a board's top is at 0.9, its height becomes 0.9 + 0.2 =
// 1.1. It needs _shown to match the document, as it does after show().
void LevelEditor::settle(int index)
{
    if (index < 0 || index >= static_cast<int>(_shown.size()) || !_shown[static_cast<std::size_t>(index)])
        return;
    ObjectRecord& r = _doc.objects[static_cast<std::size_t>(index)];
    // What takes up room: the solid colliders, or for a kind that is all trigger (a ring balls
    // fly through) its triggers.
    auto solid = [](engine::GameObject& go) {
        std::vector<engine::Bounds> out, triggers;
        for (engine::Collider* c : go.getComponentsInChildren<engine::Collider>())
            (c->isTrigger() ? triggers : out).push_back(c->bounds());
        return out.empty() ? triggers : out;
    };
    float lowest = std::numeric_limits<float>::infinity();
    for (const engine::Bounds& b : solid(*_shown[static_cast<std::size_t>(index)]))
        lowest = std::min(lowest, b.min().y);
    // Without any collider the lowest point is still infinite, and the object stays where it was
    // put.
    if (!std::isfinite(lowest))
        return;
    // It rests on the highest thing under its place, or on the ground: a can placed on a board
    // stands on the board.
    float base = GROUND_Y;
    for (std::size_t j = 0; j < _shown.size(); ++j) {
        if (static_cast<int>(j) == index || !_shown[j])
            continue;
        // Only the object's centre is tested, against each box seen from above: one that merely
        // overlaps a board at its edge is not lifted onto it.
        for (const engine::Bounds& b : solid(*_shown[j]))
            if (r.position.x >= b.min().x && r.position.x <= b.max().x && r.position.z >= b.min().z &&
                r.position.z <= b.max().z)
                base = std::max(base, b.max().y);
    }
    // Rounded to the millimetre, as a designer would type it.
    r.position.y = std::round((r.position.y + base - lowest) * 1000.0f) / 1000.0f;
    // A placed object's path begins and ends at one point, and giving both ends the same height
    // keeps it so.
    r.extPos.y = r.position.y;
    // done() and not edit(): the height belongs to the placing, so one undo takes back both. The
    // changed hook therefore runs twice for one placement.
    done();
}

// Height is kept and nothing settles, so an object moved off a board stays in the air. Moving one
// from x 1 to x 3 takes a far end at x 2 to x 4.
bool LevelEditor::move(int index, float x, float z)
{
    if (index < 0 || index >= static_cast<int>(_doc.objects.size()) || !onBoard(x, z))
        return false;
    std::vector<ObjectRecord> next = _doc.objects;
    ObjectRecord& r = next[static_cast<std::size_t>(index)];
    // Its moving path's far end goes along.
    const glm::vec3 shift(x - r.position.x, 0.0f, z - r.position.z);
    r.position += shift;
    r.extPos += shift;
    if (!ObjectList::valueProblem(next).empty())
        return false;
    edit([&](Document& d) { d.objects = std::move(next); });
    return true;
}

bool LevelEditor::rotate(int index, float degrees)
{
    if (index < 0 || index >= static_cast<int>(_doc.objects.size()) || !std::isfinite(degrees))
        return false;
    edit([&](Document& d) {
        float& y = d.objects[static_cast<std::size_t>(index)].rotation.y;
        // fmod keeps the sign: 350 + 20 gives 10, but 10 - 30 stays -20.
        y = std::fmod(y + degrees, 360.0f);
    });
    return true;
}

bool LevelEditor::raise(int index, float metres)
{
    if (index < 0 || index >= static_cast<int>(_doc.objects.size()) || !std::isfinite(metres))
        return false;
    // The new height is checked before the edit; the object may go up to one metre below the
    // ground and no higher than MAX_HEIGHT.
    const float y = _doc.objects[static_cast<std::size_t>(index)].position.y + metres;
    if (y < GROUND_Y - 1.0f || y > MAX_HEIGHT)
        return false;
    edit([&](Document& d) {
        ObjectRecord& r = d.objects[static_cast<std::size_t>(index)];
        r.position.y += metres;
        r.extPos.y += metres;
    });
    return true;
}

bool LevelEditor::remove(int index)
{
    if (index < 0 || index >= static_cast<int>(_doc.objects.size()))
        return false;
    // The objects after it move down by one, so an index held from before may now mean another
    // object.
    edit([&](Document& d) { d.objects.erase(d.objects.begin() + index); });
    return true;
}

// Only finiteness is tested here; what the object list's own check refuses comes to light in
// problem(), before a save.
bool LevelEditor::setExtra(int index, float a, float b, float c)
{
    if (index < 0 || index >= static_cast<int>(_doc.objects.size()) || !std::isfinite(a) || !std::isfinite(b) ||
        !std::isfinite(c))
        return false;
    edit([&](Document& d) {
        ObjectRecord& r = d.objects[static_cast<std::size_t>(index)];
        r.extraValue = a;
        r.extraValue2 = b;
        r.extraValue3 = c;
    });
    return true;
}

bool LevelEditor::undo()
{
    if (_undo.empty())
        return false;
    // The current document is moved away and replaced at once by the next line. The level's name
    // and its opened rules are not part of a step, so they stay as they are.
    _redo.push_back(std::move(_doc));
    _doc = std::move(_undo.back());
    _undo.pop_back();
    done();
    return true;
}

bool LevelEditor::redo()
{
    if (_redo.empty())
        return false;
    // Pushed by hand, since edit() would clear the very redo steps being walked through.
    _undo.push_back(std::move(_doc));
    _doc = std::move(_redo.back());
    _redo.pop_back();
    done();
    return true;
}

// Changes one rule from its text form. Returns an empty string on success, also when the value was
// already set, or else a sentence saying what is wrong. All the work is done on a copy, so an
// error at any point leaves the document alone.
std::string LevelEditor::set(const std::string& rule, const std::string& value)
{
    const std::vector<std::string> w = words(value);
    Document next = _doc;
    LevelFile& f = next.file;
    // Reads exactly one whole number within lo and hi, and writes to `into` only when it passes.
    auto one = [&](int& into, int lo, int hi) -> std::string {
        int n = 0;
        if (w.size() != 1 || !whole(w[0], n) || n < lo || n > hi)
            return rule + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
        into = n;
        return {};
    };
    std::string why;
    if (rule == "mode") {
        const int type = w.size() == 1 ? modeByName(w[0]) : -1;
        if (type < 0)
            return "mode takes one of can, panel, plate, fruits, rtarget, parasuit, htarget, drum, oneshot";
        // The mode's own values start over, while stars and wind carry across. The limit does so
        // only if both modes count the same thing: 25 balls stay 25 from can to panel, but become
        // a time of 30 in a drum level.
        LevelFile blank = blankRules(type);
        blank._star2 = f._star2;
        blank._star3 = f._star3;
        blank._windMin = f._windMin;
        blank._windMax = f._windMax;
        if (timed(type) == timed(f._type))
            blank._limit = f._limit;
        f = blank;
    } else if (rule == "balls" || rule == "time") {
        // "balls" and "time" share the one _limit field, so the word must fit the mode.
        if ((rule == "time") != timed(f._type))
            return std::string("a ") + modeName(f._type) + " level counts " + (timed(f._type) ? "time" : "balls");
        why = one(f._limit, 1, 1000);
    } else if (rule == "mission") {
        if (!hasMission(f._type))
            return std::string("a ") + modeName(f._type) + " level has no mission score";
        why = one(f._missionValue, 1, 100000);
    } else if (rule == "wind") {
        float lo = 0, hi = 0;
        // With a single word, front and back are the same, so "5" means a steady 5 and "2 8" a
        // range.
        if (w.empty() || w.size() > 2 || !decimal(w[0], lo) || !decimal(w.back(), hi) || lo < 0 || hi < lo)
            return "wind takes a size from 0 to 20, or a range MIN MAX";
        f._windMin = lo;
        f._windMax = hi;
    } else if (rule == "theme" || rule == "ground") {
        const bool theme = rule == "theme";
        const int i = w.size() == 1 ? (theme ? indexOf(THEMES, w[0]) : indexOf(GROUNDS, w[0])) : -1;
        if (i < 0)
            return theme ? "theme takes own, outside or circus" : "ground takes own, normal, plate, drum or none";
        (theme ? next.themeOf : next.groundOf) = theme ? THEME_KIND[i] : GROUND_KIND[i];
    } else if (rule == "hard") {
        int n = 0;
        why = one(n, 0, 1);
        next.hard = n == 1;
    } else if (rule == "fruits") {
        if (f._type != GameManager::FRUITS)
            return "only a fruits level hands out fruits";
        int v[3] = {0, 0, 0};
        if (w.size() != 3 || !whole(w[0], v[0]) || !whole(w[1], v[1]) || !whole(w[2], v[2]))
            return "fruits takes three counts: big, middle, small";
        f._fruitB = v[0];
        f._fruitM = v[1];
        f._fruitS = v[2];
    } else if (rule == "star2" || rule == "star3") {
        why = one(rule == "star2" ? f._star2 : f._star3, 0, 100);
    } else {
        return "no rule \"" + rule + "\" (rules: mode, balls, time, mission, wind, theme, ground, hard, fruits, star2, star3)";
    }
    if (!why.empty())
        return why;
    // The value passed its own rule; now the level file is judged as a whole.
    if (std::string problem = f.valueProblem(); !problem.empty())
        return problem;
    if (next == _doc)
        return {};
    edit([&](Document& d) { d = std::move(next); });
    return {};
}

// Each pair is a rule's name and its value in the form set() reads. Rules that do not apply to the
// mode are left out, so a can level lists no mission.
std::vector<std::pair<std::string, std::string>> LevelEditor::rules() const
{
    const LevelFile& f = _doc.file;
    std::vector<std::pair<std::string, std::string>> out;
    auto wind = [](float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    out.emplace_back("mode", modeName(f._type));
    out.emplace_back(timed(f._type) ? "time" : "balls", std::to_string(f._limit));
    if (hasMission(f._type))
        out.emplace_back("mission", std::to_string(f._missionValue));
    if (f._type == GameManager::FRUITS)
        out.emplace_back("fruits", std::to_string(f._fruitB) + " " + std::to_string(f._fruitM) + " " + std::to_string(f._fruitS));
    out.emplace_back("wind", f._windMin == f._windMax ? wind(f._windMin) : wind(f._windMin) + " " + wind(f._windMax));
    out.emplace_back("theme", nameOf(THEMES, THEME_KIND, _doc.themeOf));
    out.emplace_back("ground", nameOf(GROUNDS, GROUND_KIND, _doc.groundOf));
    out.emplace_back("hard", _doc.hard ? "1" : "0");
    return out;
}

int LevelEditor::objectAt(float x, float z, float reach) const
{
    int best = -1;
    // Starting at `reach` makes it the limit: an object exactly that far away still counts, and
    // with none in reach the answer is -1. Height plays no part.
    float bestDistance = reach;
    for (std::size_t i = 0; i < _doc.objects.size(); ++i) {
        const glm::vec3& p = _doc.objects[i].position;
        const float d = std::hypot(p.x - x, p.z - z);
        // The later of two at one spot is the one on top.
        if (d <= bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

// Empty when the level may be saved; otherwise the first thing wrong, the rules before the
// objects.
std::string LevelEditor::problem() const
{
    if (std::string p = _doc.file.valueProblem(); !p.empty())
        return p;
    return ObjectList::valueProblem(_doc.objects);
}

// The document as the files it would be saved as. The hard and objects parts stay unset when there
// is nothing to say, while the rules are always there, without a proof: save() adds that.
CustomLevel::Files LevelEditor::files(const std::string& name) const
{
    CustomLevel::Files f;
    f.name = name;
    f.level = _doc.file.write();
    if (_doc.hard)
        f.hard = std::vector<std::uint8_t>{1};
    if (!_doc.objects.empty())
        f.objects = ObjectList::write(_doc.objects);
    CustomLevel::Rules rules;
    rules.themeOf = _doc.themeOf;
    rules.groundOf = _doc.groundOf;
    f.rules = rules.write();
    return f;
}

void LevelEditor::show()
{
    LevelLoader* l = loader();
    if (!l)
        return;
    const bool wasEditor = l->_isEditor;
    // Raised only for the rebuild and put back at the end, so a loader that was not in editor mode
    // returns to its former state.
    l->_isEditor = true;
    // Stopped and forgotten before the clearing, so the routine does not run on into the rebuilt
    // scene.
    l->stopRoutine(l->_spawner);
    l->_spawner = {};
    l->clearObstacle();
    // Copies only the LevelFile part of the loader; its own members, such as the save folder and
    // name, are untouched.
    static_cast<LevelFile&>(*l) = _doc.file;
    l->_isHardMode = _doc.hard;
    // A negative kind falls back to the level's mode: with groundOf at -1 a drum level gets the
    // DRUM ground.
    l->setGround(_doc.groundOf >= 0 ? _doc.groundOf : _doc.file._type);
    l->setTheme(_doc.themeOf >= 0 ? _doc.themeOf : _doc.file._type);
    // Each record adds one entry, null or not, so that index i means the same object in both
    // lists. Without an obstacle field the list stays empty and settle() does nothing.
    _shown.clear();
    if (ObstacleField* m = l->manager()) {
        for (const ObjectRecord& r : _doc.objects)
            _shown.emplace_back(m->createObstacle(static_cast<ObstacleType>(r.type), r.position, r.rotation, r.scale,
                                                  r.extPos, r.extraValue, r.extraValue2, r.extraValue3));
    }
    l->_isEditor = wasEditor;
}

// Writes the level through the loader and then its rules. Returns an empty string on success, or
// the reason for stopping.
std::string LevelEditor::save(const std::string& folder, const std::string& name)
{
    if (std::string why = CustomLevel::nameProblem(name); !why.empty())
        return why;
    if (std::string why = problem(); !why.empty())
        return "the level cannot be saved: " + why;
    LevelLoader* l = loader();
    if (!l)
        return "no level loader in the scene";
    CustomLevel::Files f = files(name);
    // A proof of these very files stays; the level as opened or as last saved may hold one.
    std::optional<std::string> before = _openedRules;
    // The remembered rules speak only for the name they were opened or saved under; for another
    // name, or with none remembered, the file already there is asked.
    if (name != _name || !before)
        before = engine::Files::readText(CustomLevel::paths(folder, name).rules, engine::ReadLimit::LEVEL);
    if (before) {
        CustomLevel::Rules kept = CustomLevel::Rules::parse(*f.rules);
        kept.proof = CustomLevel::Rules::parse(*before).proof;
        // A proof is carried over only when its fingerprint equals that of the files about to be
        // written, so an edit that alters the fingerprint drops it.
        if (kept.proof && kept.proof->fingerprint == f.fingerprint())
            f.rules = kept.write();
    }

    // The loader does the writing, so it must hold the present document first.
    show();
    const bool wasEditor = l->_isEditor;
    const std::string wasFolder = l->_saveFolder, wasName = l->_saveName;
    l->_isEditor = true;
    l->_saveFolder = folder;
    l->_saveName = name;
    const bool ok = l->save();
    // Put back before the result is looked at, so a failed write does not leave the loader
    // pointing at this folder and name.
    l->_isEditor = wasEditor;
    l->_saveFolder = wasFolder;
    l->_saveName = wasName;
    if (!ok)
        return "cannot write level \"" + name + "\" into " + folder;
    if (!engine::Files::writeAtomic(CustomLevel::paths(folder, name).rules, *f.rules))
        return "cannot write the rules of \"" + name + "\" into " + folder;
    // Reached only when both writes succeeded; the next save under this name takes its proof from
    // these rules without reading the disk.
    _name = name;
    _openedRules = f.rules;
    return {};
}
