#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/LevelFile.h"
#include "core/ObstacleType.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/time/Routine.h"

class Game;
class ObstacleField;

// Turns a level number into a playable level: reads its three files, fixes the wind, shows the
// ground and backdrop, builds the objects and, on parachute and drum levels, runs the spawners.
// In editor mode (the level tool) it builds the objects only and writes levels back with save().
class LevelLoader : public engine::Component, public LevelFile {
public:
    static LevelLoader* Instance();

    // Resource names of level n: "Map/n", "Map/n_h", "Map/n_ob".
    static std::string levelName(int level);
    static std::string hardName(int level);
    static std::string objectsName(int level);

    // Builds level n. A missing or damaged level leaves an empty board; loadProblem() then says
    // why in one line, and is empty after a level that loaded.
    void load(int level);
    // Builds the level a player made: the three files named NAME in `folder` (the data folder's
    // levels/), with the theme and ground of its rules file when it has one. False, with
    // loadProblem() set, when the level is missing, damaged or its name is no level name.
    bool loadCustom(const std::string& folder, const std::string& name);
    // The custom level being played, empty for a shipped one, and the folder it came from.
    const std::string& customName() const { return _customName; }
    const std::string& customFolder() const { return _customFolder; }
    // Builds the level being played again: the custom one when it is one, else shipped `level`.
    void reload(int level);
    const std::string& loadProblem() const { return _loadProblem; }
    // Clears the board; a player's level being played ends with it.
    void clearObstacle();
    void setGround(int type);
    void setTheme(int type);
    // The hard flag of shipped level n (of the player's level being played, when one is).
    bool isHardmode(int level);
    // Writes the three files of `_level` (of `_saveName` when set) into `_saveFolder`; false
    // when a write failed.
    bool save();

    // The drum spawn area: a trigger box on the loader's object, added on wake unless the scene
    // gave it one.
    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void spawnAreaEnter();
    void spawnAreaExit(engine::GameObject& leaving);
    static constexpr float SPAWN_AREA_CENTER[3] = {0.0f, 10.0f, 37.0f};
    // World units between the drum spawner's x slots (-2..2): wide enough that two drums of one
    // batch, two slots apart at least, never overlap.
    static constexpr float DRUM_PITCH = 1.5f;

    // One batch of the spawners' draws, in the order they are drawn.
    struct ParasuitDrop {
        int slot = 0;           // 0..3, none twice in a batch
        float column = 0.0f;    // screen-width fraction
        float depth = 0.0f;     // further along z, for the second and third of a batch
        float scale = 1.0f;
        float tilt = 0.0f;      // degrees about z
    };
    struct ParasuitBatch {
        float speed = 0.0f;
        std::vector<ParasuitDrop> drops;
    };
    struct DrumDrop {
        int x = 0;              // slot -2..2
        float scale = 1.0f;
        ObstacleType kind = ObstacleTypes::DRUM_S;
    };
    struct DrumBatch {
        float factor = 0.0f;
        std::vector<DrumDrop> drops;
    };
    // The draws for a batch at elapsed share `share` of the level's time.
    ParasuitBatch drawParasuitBatch(int share, bool parity) const;
    DrumBatch drawDrumBatch(int share) const;
    // A fall speed or factor: min plus a whole number of steps, none beyond max.
    static float fallDraw(float min, float max, float tic);
    // A batch size allowed by the phase's bit set (bit b allows b + 1), 1 with no bit set.
    static int batchSize(int bits, int sizes);

    // Elapsed share of the level's time (0..100+) and the phase it falls in: 0 A, 1 B, 2 C.
    int elapsedShare();
    static int phase(int share, int areaA, int areaB);

    bool _isHardMode = false;
    int _level = 0;
    int _stayObstacleCount = 0;
    engine::Ref<engine::GameObject> _normalGround, _drumGround, _plateGround;
    engine::Ref<engine::GameObject> _themeOutside, _themeCircus;
    engine::Ref<ObstacleField> _obstacleManager;

    // The level tool builds levels without play: no spawners, no balls, no extra data.
    bool _isEditor = false;
    // Where save() writes; the content root's "Map" folder unless set.
    std::string _saveFolder;
    // The file name save() writes under instead of the level number (a player's level).
    std::string _saveName;
    // Backdrop and ground of a player's level, by the kind whose look they take; -1: the level's own.
    int _themeOf = -1, _groundOf = -1;

private:
    // The editor shows its level on the board through the loader's own parts.
    friend class LevelEditor;
    // The play controller beside this loader on the game's object.
    Game* game();
    ObstacleField* manager();
    engine::Routine parasuitSpawner();
    engine::Routine drumSpawner();
    engine::RoutineHandle _spawner;
    // The bytes of one level's three files, and the names its problems are told by.
    struct Source {
        std::string levelLabel, objectsLabel;
        std::optional<std::vector<std::uint8_t>> level, hard, objects;
    };
    static Source shipped(int level);
    // Builds from `source`; `level` is the shipped number (0 for a player's level).
    void build(int level, const Source* custom);
    std::string _loadProblem;
    std::string _customName, _customFolder;
    engine::Ref<Game> _game;
};
