// Script lines for the level editor: `edit new`, `edit place CAN 0 10`, `edit set balls 5`,
// `edit save NAME`, `edit prove`... They work the game's one editor, the one its screen shows, so
// a script makes, proves and plays a level as a player does in the window.
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/CustomLevel.h"
#include "core/LevelEditor.h"
#include "core/LevelLoader.h"
#include "core/UIScreens.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Templates.h"
#include "services/Def.h"
#include "tools/LevelProof.h"
#include "tools/ScriptRunner.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/screens/UIGameFlow.h"

namespace {

using Line = ScriptRunner::Line;

// Accepts a string only if the entire text is one int. std::from_chars stops at the first
// character it cannot use, so "12a" converts to 12 but leaves p short of the end and is refused.
// An empty string or a value too large for int is refused as well.
bool whole(const std::string& s, int& v)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool decimal(const std::string& s, float& v)
{
    std::istringstream in(s);
    in >> v;
    // Reaching eof shows that the number used up the whole string: "1.5" passes, while "1.5x"
    // leaves the x unread and fails. isfinite keeps infinities and NaN away from the editor.
    return !s.empty() && in && in.eof() && std::isfinite(v);
}

// Checks the arguments from position `from` to the last and reports the first bad one. An empty
// result means no objection, the convention the checks and actions here share. With no arguments
// left to look at, the loop does not run and the line passes.
std::string numbers(const Line& l, std::size_t from)
{
    float v = 0;
    for (std::size_t i = from; i < l.args.size(); ++i)
        if (!decimal(l.args[i], v))
            return "a number expected, saw '" + l.args[i] + "'";
    return {};
}

// Shared check for the lines whose first argument is an object number and whose others, if there
// are any, are decimals. It has no view of the level, so a number past the last object gets
// through here and is refused when the line runs.
std::string index(const Line& l)
{
    int i = 0;
    if (!whole(l.args[0], i) || i < 0)
        return "an object number from 0 expected, saw '" + l.args[0] + "'";
    return numbers(l, 1);
}

// Drops the result of decimal() because the line's check has already accepted this argument. An
// action that calls it needs a check covering the same position.
float num(const Line& l, std::size_t i)
{
    float v = 0;
    decimal(l.args[i], v);
    return v;
}

int idx(const Line& l)
{
    int i = 0;
    whole(l.args[0], i);
    return i;
}

LevelEditor& editor() { return LevelEditor::current(); }

// The game scene with the editor's screen on it, when that is not what is open already.
std::string openEditor()
{
    if (!LevelLoader::Instance() && !engine::SceneManager::loadSceneNow(Def::SCENE_MAIN))
        return "the game scene cannot be opened";
    // Tested again because a scene can load and still leave no loader behind.
    if (!LevelLoader::Instance())
        return "the game scene has no level loader";
    UIManager& ui = UIManager::Instance();
    const UIScreen* top = ui.topScreen();
    // The screen is switched only if its template is present and it is not already on top. Without
    // the template the function still succeeds, and the editor is worked with no screen of its
    // own.
    if (engine::Templates::has(std::string("UI/Scene/") + UIScreens::SCREEN_EDITOR) &&
        (!top || top->gameObject().name() != UIScreens::SCREEN_EDITOR))
        ui.switchScreen(UIScreens::SCREEN_EDITOR);
    return {};
}

// Turns an editor call's yes or no into a line's result: empty for success, otherwise the given
// text.
std::string refused(bool ok, const std::string& what) { return ok ? std::string() : what; }

std::string doNew(ScriptRunner& s, const Line& l)
{
    if (std::string why = openEditor(); !why.empty())
        return why;
    // With no argument the mode is 0. A named mode was looked up once by the line's check, so an
    // unknown name does not get this far.
    editor().newLevel(l.args.empty() ? 0 : LevelEditor::modeByName(l.args[0]));
    s.runner().step();
    return {};
}

std::string doOpen(ScriptRunner& s, const Line& l)
{
    if (std::string why = openEditor(); !why.empty())
        return why;
    int n = 0;
    std::string why;
    // The form of the argument picks the source: "12" opens shipped level 12, while "12a" is not a
    // whole number and is taken as the name of a custom level. One frame is run afterwards whether
    // or not the opening worked.
    const bool ok = whole(l.args[0], n) ? editor().openShipped(n, &why)
                                        : editor().openCustom(CustomLevel::folder(), l.args[0], &why);
    s.runner().step();
    return ok ? std::string() : why;
}

// The lines below work on the level opened by `edit new` or `edit open`.
std::string needsLevel()
{
    return LevelLoader::Instance() ? std::string() : "no level is open in the editor (edit new or edit open first)";
}

std::string doPlace(ScriptRunner&, const Line& l)
{
    if (std::string why = needsLevel(); !why.empty())
        return why;
    // The kind is looked up here, not in checkPlace, which tests only the two coordinates. A
    // negative result means an unknown name, answered with the full palette so the script's writer
    // can pick from it.
    const int kind = LevelEditor::kindByName(l.args[0]);
    if (kind < 0) {
        std::string names;
        for (const auto& e : LevelEditor::palette())
            names += (names.empty() ? "" : ", ") + e.name;
        return "no object kind '" + l.args[0] + "' (kinds: " + names + ")";
    }
    return refused(editor().place(kind, num(l, 1), num(l, 2)) >= 0,
                   "the board does not take a " + l.args[0] + " there (|x| up to " +
                       std::to_string(static_cast<int>(LevelEditor::MAX_X)) + ", z " +
                       std::to_string(static_cast<int>(LevelEditor::MIN_Z)) + " to " +
                       std::to_string(static_cast<int>(LevelEditor::MAX_Z)) + ", at most " +
                       std::to_string(ObjectList::MAX_PER_CELL) + " in a cubic metre)");
}

std::string doMove(ScriptRunner&, const Line& l)
{
    // The editor is touched only when needsLevel() has no complaint; otherwise the second call
    // supplies the text to return.
    return needsLevel().empty() ? refused(editor().move(idx(l), num(l, 1), num(l, 2)), "object " + l.args[0] + " cannot go there")
                                : needsLevel();
}

std::string doRotate(ScriptRunner&, const Line& l)
{
    return needsLevel().empty() ? refused(editor().rotate(idx(l), num(l, 1)), "no object " + l.args[0]) : needsLevel();
}

std::string doRaise(ScriptRunner&, const Line& l)
{
    return needsLevel().empty() ? refused(editor().raise(idx(l), num(l, 1)), "object " + l.args[0] + " cannot be raised so")
                                : needsLevel();
}

std::string doDelete(ScriptRunner&, const Line& l)
{
    return needsLevel().empty() ? refused(editor().remove(idx(l)), "no object " + l.args[0]) : needsLevel();
}

std::string doExtra(ScriptRunner&, const Line& l)
{
    if (std::string why = needsLevel(); !why.empty())
        return why;
    // The upper bound is tested before the list is indexed. The cast to size_t relies on index()
    // having refused negative numbers.
    const ObjectRecord* r = idx(l) < static_cast<int>(editor().document().objects.size())
                                ? &editor().document().objects[static_cast<std::size_t>(idx(l))]
                                : nullptr;
    if (!r)
        return "no object " + l.args[0];
    // Values left out keep what the object has now. "edit extra 2 5" changes only the first value
    // of object 2, and "edit extra 2 5 7" also sets the second to 7 and keeps the third.
    const float b = l.args.size() > 2 ? num(l, 2) : r->extraValue2, c = l.args.size() > 3 ? num(l, 3) : r->extraValue3;
    return refused(editor().setExtra(idx(l), num(l, 1), b, c), "no object " + l.args[0]);
}

std::string doUndo(ScriptRunner&, const Line&) { return refused(editor().undo(), "nothing to undo"); }
std::string doRedo(ScriptRunner&, const Line&) { return refused(editor().redo(), "nothing to redo"); }

std::string doSet(ScriptRunner&, const Line& l)
{
    if (std::string why = needsLevel(); !why.empty())
        return why;
    std::string value;
    // Joins the words after the rule name with single spaces, so a value given as "1 2 3" reaches
    // the editor as one string.
    for (std::size_t i = 1; i < l.args.size(); ++i)
        value += (i > 1 ? " " : "") + l.args[i];
    return editor().set(l.args[0], value);
}

std::string doSave(ScriptRunner&, const Line& l)
{
    if (std::string why = needsLevel(); !why.empty())
        return why;
    return editor().save(CustomLevel::folder(), l.args[0]);
}

// Fails unless the bot clears the level; `edit prove fails` expects it not to, and prints why.
std::string doProve(ScriptRunner& s, const Line& l)
{
    if (std::string why = needsLevel(); !why.empty())
        return why;
    const bool expectFail = !l.args.empty();
    const LevelProof p = LevelProof::prove(editor(), CustomLevel::folder());
    s.out() << p.summary() << std::endl;
    // The line passes when the outcome matches the expectation: cleared for plain `edit prove`,
    // not cleared with `fails`. The summary has been printed by then in either case.
    if (p.cleared == !expectFail)
        return {};
    return expectFail ? "the bot cleared it: " + p.summary() : p.summary();
}

std::string doPlay(ScriptRunner& s, const Line&)
{
    // The level is opened below by folder and name, so one without a name cannot be played.
    if (editor().name().empty())
        return "the level has no name yet (edit save NAME first)";
    s.newBot();
    std::string why;
    if (!UIGameFlow::openCustom(CustomLevel::folder(), editor().name(), &why))
        return why;
    s.runner().step();
    return {};
}

std::string doPrint(ScriptRunner& s, const Line&)
{
    const LevelEditor& e = editor();
    nlohmann::ordered_json j;
    j["name"] = e.name();
    // Made an object explicitly, so a level with no rules prints {} and not null.
    nlohmann::ordered_json rules = nlohmann::ordered_json::object();
    for (const auto& [rule, value] : e.rules())
        rules[rule] = value;
    j["rules"] = rules;
    // An entry's position in this list, counted from 0, is the number `edit extra` takes.
    j["objects"] = ObjectList::toJson(e.document().objects);
    j["undo"] = e.canUndo();
    j["redo"] = e.canRedo();
    s.out() << j.dump() << std::endl;
    return {};
}

std::string checkName(const Line& l) { return CustomLevel::nameProblem(l.args[0]); }

std::string checkOpen(const Line& l)
{
    int n = 0;
    // A whole number must be at least 1, so "0" and "-3" are refused here; other text has to pass
    // as a level name. This mirrors the choice doOpen makes.
    return whole(l.args[0], n) ? (n >= 1 ? std::string() : "a level number from 1 expected") : checkName(l);
}

std::string checkPlace(const Line& l) { return numbers(l, 1); }

// The lambda runs while this constant is initialised, which registers the lines without a call
// from elsewhere. The value itself is not read, hence maybe_unused.
[[maybe_unused]] const bool registered = [] {
    // min and max bound the argument count. Checks and actions read l.args[0] and later positions
    // without testing the size, so min must cover each position they read unconditionally. `opens`
    // is set for the three lines that bring up a level themselves: new, open and play.
    auto add = [](const char* name, const char* usage, int min, int max, std::function<std::string(const Line&)> check,
                  ScriptRunner::Action run, bool opens = false) {
        ScriptRunner::addKind({name, usage, min, max, std::move(check), std::move(run), false, opens});
    };
    add("edit new", "edit new [MODE]", 0, 1,
        [](const Line& l) {
            return l.args.empty() || LevelEditor::modeByName(l.args[0]) >= 0 ? std::string()
                                                                              : "a level kind expected (can, panel, ...)";
        },
        doNew, true);
    add("edit open", "edit open N|NAME", 1, 1, checkOpen, doOpen, true);
    add("edit place", "edit place KIND X Z", 3, 3, checkPlace, doPlace);
    add("edit move", "edit move I X Z", 3, 3, index, doMove);
    add("edit rotate", "edit rotate I DEGREES", 2, 2, index, doRotate);
    add("edit raise", "edit raise I METRES", 2, 2, index, doRaise);
    add("edit delete", "edit delete I", 1, 1, index, doDelete);
    add("edit extra", "edit extra I A [B [C]]", 2, 4, index, doExtra);
    add("edit undo", "edit undo", 0, 0, nullptr, doUndo);
    add("edit redo", "edit redo", 0, 0, nullptr, doRedo);
    add("edit set", "edit set RULE VALUE...", 2, 4, nullptr, doSet);
    add("edit save", "edit save NAME", 1, 1, checkName, doSave);
    // Only the exact word is let through, because doProve looks at whether an argument is there
    // and not at what it says.
    add("edit prove", "edit prove [fails]", 0, 1,
        [](const Line& l) { return l.args.empty() || l.args[0] == "fails" ? std::string() : "edit prove or edit prove fails"; },
        doProve);
    add("edit play", "edit play", 0, 0, nullptr, doPlay, true);
    add("edit print", "edit print", 0, 0, nullptr, doPrint);
    return true;
}();

} // namespace
