#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/CustomLevel.h"
#include "core/LevelFile.h"
#include "core/ObjectList.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"

class LevelLoader;

// The level being made: its rules (the level file, the hard flag, backdrop and ground) and its
// placed objects, with undo and redo. It shows itself on the game scene's board through the level
// loader in editor mode (no spawners, no balls) and saves through the loader's own save, so what
// is written is what the game reads. The palette is the registry of object kinds: a kind that
// registers appears in it.
class LevelEditor {
public:
    struct Document {
        LevelFile file;
        bool hard = false;
        int themeOf = -1, groundOf = -1; // as CustomLevel::Rules
        std::vector<ObjectRecord> objects;
        bool operator==(const Document& o) const;
    };
    struct PaletteEntry {
        int type = 0;
        std::string name; // "CAN", as the kind registered it
        bool isTarget = false;
    };
    // Every registered object kind, by type.
    static std::vector<PaletteEntry> palette();
    // The type of a kind by its name ("CAN", case as written) or number; -1 when none.
    static int kindByName(const std::string& name);

    // The names of the level kinds as the editor's `mode` rule takes them: "can", "panel", ...
    static const char* modeName(int type);
    static int modeByName(const std::string& name);
    // The rules a blank level of `type` starts from: a playable level once it has its targets.
    static LevelFile blankRules(int type);

    // The field the board stands on: where a placed object's colliders rest, and how far
    // objects may stand from the stand.
    static constexpr float GROUND_Y = -0.15f;
    static constexpr float MAX_X = 6.0f, MIN_Z = 4.0f, MAX_Z = 30.0f, MAX_HEIGHT = 10.0f;

    explicit LevelEditor(LevelLoader* loader = nullptr);
    // The game's one editor, which the editor screen and the script lines share; it works on the
    // board of the scene's loader.
    static LevelEditor& current();

    // A blank level of a kind (CAN unless told), with no name.
    void newLevel(int type = 0);
    // A copy of shipped level n; false with `why` when it is missing or damaged.
    bool openShipped(int level, std::string* why);
    // A player's level from `folder`; false with `why` when it is missing or damaged.
    bool openCustom(const std::string& folder, const std::string& name, std::string* why);

    // Edits; each is one step of undo. False (nothing changes) for an index that is no object or
    // a place the board does not reach.
    // Places a kind standing on the ground at (x, z); the index of the new object, or -1.
    int place(int type, float x, float z);
    bool move(int index, float x, float z);
    bool rotate(int index, float degrees); // about the vertical
    bool raise(int index, float metres);
    bool remove(int index);
    // The kind's own three values (a plate's score, a launcher's load, a path's speed...).
    bool setExtra(int index, float a, float b, float c);
    bool undo();
    bool redo();
    bool canUndo() const { return !_undo.empty(); }
    bool canRedo() const { return !_redo.empty(); }

    // A rule by name: mode (a kind name or number), balls, time, mission, wind (MIN [MAX]),
    // theme (own|outside|circus), ground (own|normal|plate|drum|none), hard (0|1), fruits
    // (B M S), and star2/star3. Returns "" or what is wrong; a value the level file would refuse
    // is refused here, before it is saved.
    std::string set(const std::string& rule, const std::string& value);
    // The rules the side panel shows, in order: {"mode", "can"}, {"balls", "9"}...
    std::vector<std::pair<std::string, std::string>> rules() const;

    const Document& document() const { return _doc; }
    const std::string& name() const { return _name; }
    // The object under a board point (x, z): the nearest within `reach` metres, or -1.
    int objectAt(float x, float z, float reach = 0.4f) const;

    // What keeps the level from being saved as it is, empty if nothing does.
    std::string problem() const;
    // Saves under `name` into `folder` through the loader (editor mode): the three files and the
    // rules file. A proof of the same files is kept; one of other files is dropped. "" or why not.
    std::string save(const std::string& folder, const std::string& name);
    // The files the document saves as (what save() writes), for a proof or a pack.
    CustomLevel::Files files(const std::string& name) const;

    // Builds the document on the board: every object, the backdrop and ground. Edits do it
    // themselves; call it after the board was used for something else.
    void show();
    // Proving runs the bot, which stands above this layer; it fills this in. It saves and proves
    // the editor's level in `folder` and returns a line saying how it went; `proved` says whether.
    using Prover = std::function<std::string(LevelEditor&, const std::string& folder, bool& proved)>;
    static Prover& prover();

    // Called after every edit and load (the window's panels refresh).
    std::function<void()> changed;

private:
    LevelLoader* loader() const;
    void edit(const std::function<void(Document&)>& change);
    // Sets a new object's height so its colliders rest on the ground.
    void settle(int index);
    void done();

    Document _doc;
    std::string _name;
    std::vector<Document> _undo, _redo;
    LevelLoader* _loader = nullptr;
    // What show() built for each object, in the document's order.
    std::vector<engine::Ref<engine::GameObject>> _shown;
    // The rules file of the level as it was opened, for its proof.
    std::optional<std::string> _openedRules;
};
