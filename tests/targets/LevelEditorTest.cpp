/*
 * Drives LevelEditor with the loader and object manager of LevelScene, and checks results in the
 * editor's document, on the board and in the bytes on disk. Edits name an object by its index, and
 * a refusal shows in the return value: -1 from place, false from the other edits, a message from
 * set and save. Saved levels are read back by the loader, by a second editor or as raw bytes, and
 * numbered levels are saved unchanged to compare the copy with its source.
 */
#include "core/LevelEditor.h"

#include <filesystem>
#include <map>

#include "core/CustomLevel.h"
#include "core/ObstacleKinds.h"
#include "engine/physics/Collider.h"
#include "support/targets/LevelFields.h"
#include "support/targets/LevelScene.h"

namespace {

// A file that cannot be read gives empty bytes, so two absent files compare equal; the copy test
// relies on this for levels without a hard flag or an object list.
engine::Bytes fileBytes(const std::string& path) { return engine::Files::read(path).value_or(engine::Bytes{}); }

} // namespace

class LevelEditorTest : public LevelScene {
protected:
    std::string levels() const { return (dataDir() / "levels").string(); }
    std::vector<ObjectRecord> placed() { return manager->placedRecords(); }
};

TEST_F(LevelEditorTest, PaletteIsEveryRegisteredKind)
{
    const auto palette = LevelEditor::palette();
    ASSERT_EQ(palette.size(), ObstacleKinds::all().size());
    for (const auto& entry : palette) {
        EXPECT_EQ(LevelEditor::kindByName(entry.name), entry.type);
        EXPECT_EQ(entry.isTarget, ObstacleKinds::isTarget(entry.type)) << entry.name;
    }
    EXPECT_EQ(LevelEditor::kindByName("NO_SUCH_KIND"), -1);
    EXPECT_EQ(LevelEditor::kindByName("999"), -1);
}

TEST_F(LevelEditorTest, EditsUndoAndRedoStepByStep)
{
    LevelEditor editor(loader);
    int changes = 0;
    editor.changed = [&] { ++changes; };
    const int can = editor.place(ObstacleTypes::CAN, 0.5f, 10.0f);
    ASSERT_EQ(can, 0);
    // It stands on the ground: its lowest collider rests there.
    float lowest = 1e9f;
    // The board holds one object, so the manager's first child is the can just placed. Triggers
    // are passed over because only a solid collider can rest on the ground.
    for (auto* c : manager->transform().children()[0]->gameObject().getComponentsInChildren<engine::Collider>())
        if (!c->isTrigger())
            lowest = std::min(lowest, c->bounds().min().y);
    EXPECT_NEAR(lowest, LevelEditor::GROUND_Y, 1e-3f);
    const float standing = editor.document().objects[0].position.y;

    ASSERT_TRUE(editor.move(0, -1.0f, 12.0f));
    ASSERT_TRUE(editor.rotate(0, 45.0f));
    ASSERT_TRUE(editor.raise(0, 0.5f));
    // This refers into the document's object list, so it is used only up to the removal below,
    // after which it would dangle.
    const ObjectRecord& r = editor.document().objects[0];
    EXPECT_EQ(r.position, glm::vec3(-1.0f, standing + 0.5f, 12.0f));
    EXPECT_EQ(r.extPos, r.position);
    EXPECT_EQ(r.rotation.y, 45.0f);
    // The board shows the document.
    ASSERT_EQ(placed().size(), 1u);
    EXPECT_EQ(ObjectList::write(placed()), ObjectList::write(editor.document().objects));

    ASSERT_TRUE(editor.remove(0));
    EXPECT_TRUE(editor.document().objects.empty());
    EXPECT_TRUE(placed().empty());
    // The three undos take back the removal, the raise and the turn, which leaves the can placed
    // and moved at its standing height. The redo after them brings back only the turn.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(editor.undo());
    EXPECT_EQ(editor.document().objects[0].position, glm::vec3(-1.0f, standing, 12.0f));
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(editor.document().objects[0].rotation.y, 45.0f);
    // A new edit forgets what could be redone.
    ASSERT_TRUE(editor.move(0, 1.0f, 11.0f));
    EXPECT_FALSE(editor.redo());
    // The history now holds the placing, the first move, the turn and the new move, so four undos
    // empty the board and a fifth has nothing left to take back.
    ASSERT_TRUE(editor.undo());
    ASSERT_TRUE(editor.undo());
    ASSERT_TRUE(editor.undo());
    ASSERT_TRUE(editor.undo()); // the placing
    EXPECT_TRUE(editor.document().objects.empty());
    EXPECT_FALSE(editor.undo());
    EXPECT_GT(changes, 8);
}

TEST_F(LevelEditorTest, RefusesWhatTheLevelFilesWouldNotHold)
{
    LevelEditor editor(loader);
    EXPECT_EQ(editor.place(ObstacleTypes::CAN, 0.0f, 1.0f), -1);   // behind the stand
    EXPECT_EQ(editor.place(ObstacleTypes::CAN, 50.0f, 10.0f), -1); // off the field
    EXPECT_EQ(editor.place(9999, 0.0f, 10.0f), -1);
    EXPECT_EQ(editor.place(ObstacleTypes::CAN, std::nanf(""), 10.0f), -1);
    // Placed on one spot they stack; moved onto one spot they crowd its cubic metre.
    for (int i = 0; i <= ObjectList::MAX_PER_CELL; ++i)
        ASSERT_GE(editor.place(ObstacleTypes::CAN, -4.0f + static_cast<float>(i), 20.0f), 0);
    // One can more than the limit was placed. The first MAX_PER_CELL of them fill the cell, and
    // the last can is then the one too many.
    for (int i = 0; i < ObjectList::MAX_PER_CELL; ++i)
        ASSERT_TRUE(editor.move(i, 0.5f, 10.5f));
    EXPECT_FALSE(editor.move(ObjectList::MAX_PER_CELL, 0.5f, 10.5f)) << "too many in one cubic metre";
    EXPECT_FALSE(editor.move(99, 0.0f, 10.0f));
    EXPECT_FALSE(editor.raise(0, 100.0f));
    EXPECT_FALSE(editor.remove(-1));

    struct Case {
        const char* rule;
        const char* value;
        bool ok;
    };
    // The rows run in order on one editor, and whether a rule is accepted depends on the mode
    // reached so far. Time is refused before a mode is set but accepted after drum, while balls 5
    // is accepted first and refused after drum. Reordering the rows changes the expected results.
    const Case cases[] = {
        {"balls", "5", true},   {"balls", "0", false},      {"balls", "five", false}, {"time", "30", false},
        {"mission", "3", false}, {"wind", "0.5 2", true},   {"wind", "2 0.5", false}, {"wind", "25", false},
        {"theme", "circus", true}, {"theme", "moon", false}, {"ground", "drum", true}, {"hard", "1", true},
        {"fruits", "1 1 1", false}, {"mode", "fruits", true}, {"fruits", "2 0 1", true}, {"fruits", "1 1", false},
        {"mode", "drum", true}, {"time", "45", true}, {"balls", "5", false}, {"mission", "12", true},
        {"mode", "nine", false}, {"colour", "red", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor.set(c.rule, c.value).empty(), c.ok) << c.rule << " " << c.value;
    // A refused value must leave the earlier one alone. Balls 5 was refused after time 45, and
    // _limit is still 45; wind 25 was refused after 0.5 2, and the range is still 0.5 to 2.
    const LevelFile& f = editor.document().file;
    EXPECT_EQ(f._type, GameManager::DRUM);
    EXPECT_EQ(f._limit, 45);
    EXPECT_EQ(f._missionValue, 12);
    EXPECT_EQ(f._windMin, 0.5f);
    EXPECT_EQ(f._windMax, 2.0f);
    EXPECT_TRUE(editor.document().hard);
    EXPECT_EQ(f.valueProblem(), "");
}

// One level of each kind, made, saved through the loader, and read back by the game as written.
TEST_F(LevelEditorTest, EachKindSavesAndLoadsAsWritten)
{
    struct Case {
        const char* mode;
        std::vector<std::pair<const char*, const char*>> rules;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {"can", {{"balls", "6"}}, {ObstacleTypes::CAN, ObstacleTypes::CAN_WOOD, ObstacleTypes::PILLAR}},
        {"panel", {{"balls", "8"}, {"mission", "5"}}, {ObstacleTypes::PANEL3}},
        {"plate", {{"mission", "3"}}, {ObstacleTypes::PLATE}},
        {"fruits", {{"fruits", "1 0 0"}}, {ObstacleTypes::FRUITS_NORMAL}},
        {"rtarget", {{"time", "40"}}, {ObstacleTypes::RTARGET, ObstacleTypes::RTARGET}},
        {"parasuit", {{"time", "30"}, {"mission", "4"}}, {}},
        {"htarget", {{"mission", "4"}}, {ObstacleTypes::HTARGET}},
        {"drum", {{"time", "30"}, {"wind", "1"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LevelEditor editor(loader);
        editor.newLevel(LevelEditor::modeByName(c.mode));
        for (auto [rule, value] : c.rules)
            ASSERT_EQ(editor.set(rule, value), "");
        float x = -1.0f;
        for (int kind : c.kinds) {
            ASSERT_GE(editor.place(kind, x, 11.0f), 0);
            x += 1.0f;
        }
        ASSERT_EQ(editor.set("theme", "circus"), "");
        const std::string name = std::string("my-") + c.mode;
        ASSERT_EQ(editor.save(levels(), name), "");

        const CustomLevel::Paths p = CustomLevel::paths(levels(), name);
        EXPECT_EQ(fileBytes(p.level), editor.document().file.write());
        EXPECT_EQ(engine::Files::exists(p.objects), !c.kinds.empty());
        if (!c.kinds.empty()) {
            EXPECT_EQ(fileBytes(p.objects), ObjectList::write(editor.document().objects));
        }
        EXPECT_FALSE(engine::Files::exists(p.hard));

        // The game plays it, and reads it back as it was written: the same rules, the same board
        // (read in editor mode, before the kinds' own after-load steps turn and move them).
        manager->clear(true);
        ASSERT_TRUE(loader->loadCustom(levels(), name)) << loader->loadProblem();
        EXPECT_EQ(liveObjects(), static_cast<int>(c.kinds.size()));
        manager->clear(true);
        // The flag is on for this one load and off again at once, since the next case's first load
        // has to run as the game does.
        loader->_isEditor = true;
        ASSERT_TRUE(loader->loadCustom(levels(), name)) << loader->loadProblem();
        loader->_isEditor = false;
        EXPECT_EQ(loader->customName(), name);
        // The loader is itself a LevelFile, so the cast writes out the fields it now holds in the
        // same form as the document's file.
        EXPECT_EQ(static_cast<LevelFile&>(*loader).write(), editor.document().file.write());
        EXPECT_EQ(ObjectList::write(placed()), ObjectList::write(editor.document().objects));
        EXPECT_EQ(loader->_themeOf, GameManager::PLATE);

        LevelEditor again(loader);
        std::string why;
        ASSERT_TRUE(again.openCustom(levels(), name, &why)) << why;
        EXPECT_TRUE(again.document() == editor.document());
    }
    EXPECT_EQ(CustomLevel::list(levels()).size(), std::size(cases));
}

// A copy of a level opened in the editor and saved unchanged is the level, byte for byte.
TEST_F(LevelEditorTest, ShippedLevelCopiesSaveByteForByte)
{
    std::vector<ObjectRecord> objects;
    for (int type : {ObstacleTypes::PILLAR, ObstacleTypes::PANEL_H, ObstacleTypes::CAN, ObstacleTypes::CANNON_NORMAL}) {
        // Values such as 1.9, 33.3 and 3.69 have no exact binary form, so a detour through rounded
        // numbers or text would be likely to show in the bytes.
        ObjectRecord r = record(type, {0.1f * type, 1.9f, 10.16f});
        r.rotation = {0.0f, 33.3f, 1.0f};
        r.extraValue = 3.69f;
        objects.push_back(r);
    }
    // The levels vary their companion files: odd ones carry a hard flag, and level 5 has no object
    // list. Where the source has no such file, both sides must read as empty, so a copy that
    // invented one with content would fail.
    for (int n = 1; n <= 8; ++n) {
        writeLevel(n, everyField(n - 1));
        if (n % 2)
            writeBytes(std::to_string(n) + "_h.bytes", {1});
        if (n != 5)
            writeObjects(n, objects);
        LevelEditor editor(loader);
        std::string why;
        ASSERT_TRUE(editor.openShipped(n, &why)) << why;
        ASSERT_EQ(editor.save(levels(), "copy" + std::to_string(n)), "");
        const CustomLevel::Paths p = CustomLevel::paths(levels(), "copy" + std::to_string(n));
        EXPECT_EQ(fileBytes(p.level), fileBytes(mapDir() + "/" + std::to_string(n) + ".bytes")) << n;
        EXPECT_EQ(fileBytes(p.hard), fileBytes(mapDir() + "/" + std::to_string(n) + "_h.bytes")) << n;
        EXPECT_EQ(fileBytes(p.objects), fileBytes(mapDir() + "/" + std::to_string(n) + "_ob.bytes")) << n;
    }
    LevelEditor editor(loader);
    std::string why;
    EXPECT_FALSE(editor.openShipped(77, &why));
    EXPECT_NE(why, "");
}

TEST_F(LevelEditorTest, NamesStayInTheLevelsFolder)
{
    LevelEditor editor(loader);
    ASSERT_GE(editor.place(ObstacleTypes::CAN, 0.0f, 10.0f), 0);
    // The names cover path separators, dot names, a leading dash, a space, a length of 41 letters,
    // and the _h and _ob endings that mark companion files, where x_h could be taken for the hard
    // flag of level x.
    for (const char* bad : {"", "../x", "a/b", "..", ".", "-rf", "x_h", "x_ob", "a b", "a\\b",
                            "abcdefghijklmnopqrstuvwxyzabcdefghijklmno"}) {
        EXPECT_NE(editor.save(levels(), bad), "") << bad;
        EXPECT_FALSE(loader->loadCustom(levels(), bad)) << bad;
    }
    // From the levels folder, ../x leads to this path one step up, so its absence shows that the
    // refused save wrote nothing there.
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "x.bytes"));
    EXPECT_EQ(editor.save(levels(), "Tall_Tower-2"), "");
}

TEST_F(LevelEditorTest, ProofLastsWhileTheFilesStayTheSame)
{
    LevelEditor editor(loader);
    ASSERT_GE(editor.place(ObstacleTypes::CAN, 0.0f, 10.0f), 0);
    ASSERT_EQ(editor.save(levels(), "proved"), "");
    CustomLevel::Files f = *CustomLevel::read(levels(), "proved", nullptr);
    CustomLevel::Rules rules = CustomLevel::Rules::parse(*f.rules);
    // The fingerprint is taken before the rules text is replaced, and the proof must still hold
    // once it is stored in that text. This works only if the fingerprint does not cover the rules.
    rules.proof = CustomLevel::Proof{2, 1, 10, 3.5f, 80, 60, f.fingerprint()};
    f.rules = rules.write();
    ASSERT_TRUE(CustomLevel::write(levels(), f, nullptr));
    ASSERT_TRUE(CustomLevel::read(levels(), "proved", nullptr)->proof());

    // Saved again unchanged, or with only its backdrop changed, it stays proved.
    ASSERT_TRUE(editor.openCustom(levels(), "proved", nullptr));
    ASSERT_EQ(editor.set("theme", "outside"), "");
    ASSERT_EQ(editor.save(levels(), "proved"), "");
    auto kept = CustomLevel::read(levels(), "proved", nullptr)->proof();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->balls, 2);
    // Any change to the three files ends it.
    ASSERT_TRUE(editor.move(0, 1.0f, 10.0f));
    ASSERT_EQ(editor.save(levels(), "proved"), "");
    EXPECT_FALSE(CustomLevel::read(levels(), "proved", nullptr)->proof());
}

// Every level the game ships, opened in the editor and saved as a player's level, is written
// byte for byte as it is shipped.
TEST_F(LevelEditorTest, EveryShippedLevelSavesByteForByte)
{
    engine::Application::setContentRoot(originalContentRoot());
    const std::string map = originalContentRoot() + "/Map";
    ASSERT_TRUE(std::filesystem::is_directory(map)) << "the test needs the built content";
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(map)) {
        // Companion files such as 12_h and 12_ob have an underscore in their stem and are reached
        // through their level. What remains must begin with a number, as std::stoi throws
        // otherwise.
        const std::string stem = e.path().stem().string();
        if (e.path().extension() != ".bytes" || stem.find('_') != std::string::npos)
            continue;
        const int n = std::stoi(stem);
        LevelEditor editor(loader);
        std::string why;
        ASSERT_TRUE(editor.openShipped(n, &why)) << why;
        // Each level overwrites the same copy, in whatever order the folder is listed. A save
        // therefore has to remove a hard flag or object list left by the level before, or the
        // comparison below finds a file the shipped level lacks.
        ASSERT_EQ(editor.save(levels(), "copy"), "") << n;
        const CustomLevel::Paths p = CustomLevel::paths(levels(), "copy");
        // The read results are compared without fileBytes, so a missing file equals only another
        // missing file, not an empty one.
        for (auto [mine, shipped] : {std::pair{p.level, stem + ".bytes"}, std::pair{p.hard, stem + "_h.bytes"},
                                     std::pair{p.objects, stem + "_ob.bytes"}})
            ASSERT_EQ(engine::Files::read(mine), engine::Files::read(map + "/" + shipped)) << shipped;
        ++count;
    }
    EXPECT_GT(count, 1000);
}
