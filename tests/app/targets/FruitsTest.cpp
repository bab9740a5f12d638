/*
 * Covers launchers that throw fruits or bombs: how level values become a launch, when launches
 * happen, how high a fruit flies, what a hit changes, and whether a bot can win and a player can
 * see the targets. playFruits() writes the map and its launcher list and starts the level, after
 * which the tests reach a projectile through its Cannon's current(). Timing is measured by
 * watching isWaiting() change between steps, hits are fed straight into the contact handler by
 * strike(), and sounds are counted on the silent audio device. Table tests rebuild the game for
 * each row with SetUp() and TearDown().
 */
#include <cmath>
#include <limits>

#include "core/GameLayers.h"
#include "engine/audio/AudioDevice.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "support/app/GameSceneFixture.h"
#include "targets/Cannon.h"
#include "targets/Fruits.h"
#include "tools/BotPlayer.h"
#include "tools/LevelGenerator.h"

namespace {

// One launcher as a test writes it. The last three values end up in the record's extraValue,
// extraValue2 and extraValue3, in that order, and have defaults so that tests about hits need give
// only a type and a place.
struct Launcher {
    int type;
    glm::vec3 pos;
    float power = 5.0f, speed = 1.0f, wait = 1.5f;
};

class FruitsTest : public GameSceneFixture {
protected:
    // Gives a projectile only the clips its kind should play, fired and struck, so that what the
    // audio device starts tells which played.
    static void onlyItsOwnSounds(Fruits& f)
    {
        PlayerInfo::Instance().setIsEffect(true);
        auto clip = engine::AudioClip::fromPcm("pop", std::vector<std::int16_t>(2000, 500));
        // The clips of the other kind are left null, so a projectile that reaches for the wrong
        // one adds nothing to the count and the sound checks fail.
        f._soundFruitFire = f.isBomb() ? nullptr : clip;
        f._soundFruitHit = f.isBomb() ? nullptr : clip;
        f._soundCannonFire = f.isBomb() ? clip : nullptr;
        f._soundCannonHit = f.isBomb() ? clip : nullptr;
    }
    // The count runs on for the life of the device, so callers note it beforehand and compare the
    // difference.
    static int soundsStarted() { return engine::Audio::silentDevice()->started(); }

    // Writes and starts a fruit level with the stock big / middle / small and its launchers.
    void playFruits(int b, int m, int s, const std::vector<Launcher>& launchers, int balls = 8)
    {
        LevelFile f;
        f._type = GameManager::FRUITS;
        f._limit = balls;
        f._fruitB = b;
        f._fruitM = m;
        f._fruitS = s;
        const std::string map = (dataDir() / "content" / "Map").string() + "/1";
        engine::Files::writeAtomic(map + ".bytes", f.write());
        std::vector<ObjectRecord> records;
        for (const Launcher& l : launchers) {
            ObjectRecord r;
            r.type = l.type;
            // Position and end point are the same, so the launcher has no path to move along.
            r.position = r.extPos = l.pos;
            r.extraValue = l.power;
            r.extraValue2 = l.speed;
            r.extraValue3 = l.wait;
            records.push_back(r);
        }
        // Both files must be written before play(1), which loads the map and its objects together.
        engine::Files::writeAtomic(map + "_ob.bytes", ObjectList::write(records));
        play(1);
    }

    // The hit table picks a launcher by its index in the level's list, so the tests rely on the
    // order here matching the order written.
    std::vector<Cannon*> cannons() { return ObstacleManager::Instance()->beneath<Cannon>(); }

    // A ball's contact with the projectile, as the physics reports it.
    void strike(Fruits& f)
    {
        // The probe needs just the ball layer and a collider to be taken for a ball. It sits at y
        // = -20, far from the scene, so the physics reports no contact of its own and the handler
        // call below is the one hit.
        engine::GameObject* probe = engine::GameObject::create("Ball");
        probe->setLayer(GameLayers::layer(GameLayers::BALL));
        probe->transform().setPosition({0, -20, 0});
        engine::Collision c;
        c.collider = probe->addComponent<engine::SphereCollider>();
        f.onCollisionEnter(c);
    }

    // Seconds from each landing (or loading) to the launch after it, over `launches` launches.
    std::vector<float> waitsBeforeLaunch(Fruits& f, int launches)
    {
        std::vector<float> waits;
        // The first wait is counted from this call, so a projectile that is already loaded should
        // be passed in right after the level starts. One still in flight is handled too, as its
        // landing resets the mark.
        float since = engine::Time::time();
        bool waiting = f.isWaiting();
        // The loop gives up after 3600 frames, a minute at 60 a second, so a projectile that never
        // launches yields a short list instead of a hang. Callers therefore check the size first.
        for (int frame = 0; frame < 60 * 60 && static_cast<int>(waits.size()) < launches; ++frame) {
            step();
            if (waiting && !f.isWaiting())
                waits.push_back(engine::Time::time() - since);
            if (!waiting && f.isWaiting())
                since = engine::Time::time();
            waiting = f.isWaiting();
        }
        return waits;
    }
};

TEST_F(FruitsTest, LaunchValuesComeFromTheLevelAndAbsurdOnesAreClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The e values are the raw level values. Each factor is replaced by 1 if not finite and
    // clamped to its range before the two are multiplied, so the resulting power is power factor
    // times speed factor: 5.0 and 1.2 give 6.0, while -3 and -2 give the product of the two
    // minimums and not 6.
    const struct {
        const char* name;
        float e1, e2, e3;
        float power, speed, wait;
    } cases[] = {
        {"as the level says", 5.0f, 1.2f, 1.5f, 6.0f, 1.2f, 1.5f},
        {"not a number takes 1", nan, nan, nan, 1.0f, 1.0f, 1.0f},
        {"infinite takes 1", inf, -inf, inf, 1.0f, 1.0f, 1.0f},
        {"a launch that would leave the sky", 1e9f, 1.0f, 1.0f, Cannon::POWER_FACTOR_MAX, 1.0f, 1.0f},
        {"a fall that never comes", 5.0f, 0.0f, 1.0f, 5.0f * Cannon::SPEED_FACTOR_MIN, Cannon::SPEED_FACTOR_MIN, 1.0f},
        {"a launch downwards", -3.0f, -2.0f, 1.0f, Cannon::POWER_FACTOR_MIN * Cannon::SPEED_FACTOR_MIN, Cannon::SPEED_FACTOR_MIN, 1.0f},
        {"a wait of minutes or below zero", 5.0f, 1.0f, 1e6f, 5.0f, 1.0f, Cannon::WAIT_MAX},
        {"a wait below zero", 5.0f, 1.0f, -4.0f, 5.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const Cannon::Launch l = Cannon::launchOf(c.e1, c.e2, c.e3);
        EXPECT_FLOAT_EQ(l.power, c.power) << c.name;
        EXPECT_FLOAT_EQ(l.speed, c.speed) << c.name;
        EXPECT_FLOAT_EQ(l.wait, c.wait) << c.name;
    }

    // A launcher read with such values still throws its fruit up and catches it, on finite poses.
    playFruits(1, 0, 0, {{Obstacle::FRUITS_NORMAL, {0, 0.85f, 12}, nan, 0.0f, inf}});
    Fruits* fruit = cannons()[0]->current();
    ASSERT_NE(fruit, nullptr);
    // A second launch can only follow a catch, so two waits prove a full trip up and back into the
    // mouth.
    const std::vector<float> waits = waitsBeforeLaunch(*fruit, 2);
    EXPECT_EQ(waits.size(), 2u);
    const glm::vec3 p = fruit->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(FruitsTest, EachLauncherKeepsItsSchedule)
{
    // One fixed step either way is the resolution of the clock.
    const float slack = 0.05f;
    const struct {
        int type;
        bool fixed;        // every wait is the level's
        bool samePerFruit; // one draw for the fruit's whole life
    } cases[] = {
        {Obstacle::FRUITS_NORMAL, true, true},
        {Obstacle::FRUITS_NEXT, false, true},
        {Obstacle::FRUITS_EVERY, false, false},
        {Obstacle::CANNON_NORMAL, true, true},
        {Obstacle::CANNON_EVERY, false, false},
    };
    for (const auto& c : cases) {
        // Called by hand so that each row gets a fresh game, inside the pair the test framework
        // runs around the whole test.
        SetUp();
        playFruits(2, 0, 0, {{c.type, {0, 0.85f, 12}, 4.0f, 1.0f, 1.5f}});
        Fruits* f = cannons()[0]->current();
        ASSERT_NE(f, nullptr) << c.type;
        EXPECT_EQ(f->isBomb(), c.type == Obstacle::CANNON_NORMAL || c.type == Obstacle::CANNON_EVERY);

        onlyItsOwnSounds(*f);
        const int heard = soundsStarted();
        const std::vector<float> waits = waitsBeforeLaunch(*f, 4);
        ASSERT_EQ(waits.size(), 4u) << c.type;
        // The helper returns on the very frame it sees the fourth launch, so one more step is run
        // before sounds are counted.
        step();
        EXPECT_EQ(soundsStarted() - heard, 4) << c.type << ": a launch sound each";
        float lo = waits[0], hi = waits[0];
        for (float w : waits) {
            lo = std::min(lo, w);
            hi = std::max(hi, w);
            EXPECT_GE(w, Cannon::MIN_WAIT - slack) << c.type;
            EXPECT_LE(w, 1.5f + slack) << c.type;
            if (c.fixed) {
                EXPECT_NEAR(w, 1.5f, slack) << c.type;
            }
        }
        // The spread between the shortest and longest wait tells the schedules apart: a value
        // drawn once repeats within the slack, while a draw per launch has to differ by more than
        // 0.05 s somewhere in four launches.
        if (c.samePerFruit)
            EXPECT_LT(hi - lo, slack) << c.type;
        else
            EXPECT_GT(hi - lo, slack) << c.type << ": four draws alike";

        // A reset puts it back into the mouth to wait from the start.
        ObstacleManager::Instance()->reset();
        EXPECT_TRUE(f->isWaiting()) << c.type;
        EXPECT_EQ(f->_time, 0.0f) << c.type;
        EXPECT_EQ(f->transform().localPosition(), glm::vec3(0.0f)) << c.type;
        TearDown();
    }
}

TEST_F(FruitsTest, AFruitRisesHalfItsPowerFactorAndFallsBackBelowTheMouth)
{
    // On its barrel, and sunk to the ground, where nothing may hold the fruit above the catch.
    for (float mouth : {0.85f, -0.15f}) {
        SetUp();
        playFruits(1, 0, 0, {{Obstacle::FRUITS_NORMAL, {0, mouth, 12}, 5.0f, 1.25f, 0.5f}});
        Fruits* f = cannons()[0]->current();
        ASSERT_TRUE(runUntil([&] { return !f->isWaiting(); }, 120)) << mouth;
        // Taken on the first frame in the air, so the 0.8 s of the prediction and the frame count
        // below start together.
        const Fruits::Ahead predicted = f->ahead(0.8f);
        // The error starts at -1 to mark that the comparison was never made; a flight that ends
        // before 0.8 s then fails the check for zero or more. Frame 47 is the 48th step, and 48 /
        // 60 = 0.8.
        float top = 0.0f, predictedError = -1.0f;
        for (int frame = 0; frame < 300 && !f->isWaiting(); ++frame) {
            step();
            top = std::max(top, f->transform().localPosition().y);
            if (frame == 47) // 0.8 s on
                predictedError = glm::distance(f->transform().position(), predicted.position);
        }
        // Half the power factor of 5. The speed factor of 1.25 changes how fast the flight goes,
        // not how high.
        EXPECT_NEAR(top, 2.5f, 0.1f) << mouth;
        EXPECT_GE(predictedError, 0.0f) << mouth;
        EXPECT_LT(predictedError, 0.1f) << mouth; // the bot leads with the prediction
        EXPECT_TRUE(f->isWaiting()) << mouth;
        EXPECT_LT(f->transform().localPosition().y, Fruits::CATCH_DEPTH) << mouth;
        EXPECT_GT(f->transform().localPosition().y, Fruits::CATCH_DEPTH - 0.3f) << mouth; // caught, not falling on
        TearDown();
    }
}

TEST_F(FruitsTest, HitsAgainstTheKindsRuleAndTheClearRule)
{
    const glm::vec3 left{-1.5f, 0.85f, 12}, right{1.5f, 0.85f, 12};
    // Loading a launcher takes its fruit out of the stock, so stockLeft excludes fruits already
    // held. In the first row the big one is loaded at the start and the small one replaces it
    // after the hit, leaving a stock of 0 with one fruit in play. Bombs never count as targets,
    // which is why the row with bombs alone is cleared.
    const struct {
        const char* name;
        int b, m, s;
        std::vector<Launcher> launchers;
        int struck;          // launcher whose projectile a ball strikes, -1 none
        int selected;        // what that launcher holds afterwards, as a size class (-1 none, 3 the bomb)
        int stockLeft;
        int inTheAir;        // fruits in play
        bool cleared;
    } cases[] = {
        {"a fruit, more in stock", 1, 0, 1, {{Obstacle::FRUITS_NORMAL, left}}, 0, 2, 0, 1, false},
        {"the last fruit", 1, 0, 0, {{Obstacle::FRUITS_NORMAL, left}}, 0, -1, 0, 0, true},
        {"a fruit while another flies", 2, 0, 0, {{Obstacle::FRUITS_NORMAL, left}, {Obstacle::FRUITS_EVERY, right}}, 0, -1, 0, 1, false},
        {"a bomb", 1, 0, 0, {{Obstacle::CANNON_NORMAL, right}, {Obstacle::FRUITS_NEXT, left}}, 0, 3, 0, 1, false},
        {"stock empty, a fruit in the air", 1, 0, 0, {{Obstacle::FRUITS_NORMAL, left}}, -1, 0, 0, 1, false},
        {"stock empty, bombs only", 0, 0, 0, {{Obstacle::CANNON_EVERY, left}, {Obstacle::CANNON_NEXT, right}}, -1, 3, 0, 0, true},
    };
    for (const auto& c : cases) {
        SetUp();
        playFruits(c.b, c.m, c.s, c.launchers);
        std::vector<Cannon*> all = cannons();
        ASSERT_EQ(all.size(), c.launchers.size()) << c.name;
        // A row that strikes nothing has -1 here and inspects the first launcher instead.
        Cannon* target = all[static_cast<std::size_t>(std::max(0, c.struck))];
        if (c.struck >= 0) {
            Fruits* f = target->current();
            ASSERT_NE(f, nullptr) << c.name;
            onlyItsOwnSounds(*f);
            f->_hide = 100.0f; // no launch sound meanwhile
            const int heard = soundsStarted();
            strike(*f);
            strike(*f); // a second ball in the same step takes nothing more
            step(2);
            // Both strikes sound on a bomb, which stays in place, but a fruit is used up by the
            // first, so the second is silent.
            EXPECT_EQ(soundsStarted() - heard, target->_isBomb ? 2 : 1) << c.name << ": its own hit sound";
        }
        // Two neighbouring indices share a size: 0 and 1 are big, 2 and 3 middle, 4 and 5 small.
        // The negative case is tested before dividing, because -1 / 2 is 0 in C++ and would read
        // as a big fruit.
        const int selected = target->_isBomb ? 3 : target->_selectFruits < 0 ? -1 : target->_selectFruits / 2;
        EXPECT_EQ(selected, c.selected) << c.name;
        EXPECT_EQ(game->session().missionFruitB + game->session().missionFruitM + game->session().missionFruitS, c.stockLeft) << c.name;
        EXPECT_EQ(ObstacleManager::Instance()->getLeftFruitsCount(), c.inTheAir) << c.name;
        EXPECT_EQ(game->getTargetCount(), c.stockLeft + c.inTheAir) << c.name;
        EXPECT_EQ(game->checkClear(), c.cleared) << c.name;
        for (Cannon* cannon : all) {
            if (cannon->_isBomb) {
                EXPECT_TRUE(cannon->current()->gameObject().activeSelf()) << c.name << ": the bomb is shown";
            }
        }
        TearDown();
    }
}

TEST_F(FruitsTest, BotLeadsTheFruitAndClearsTheLevel)
{
    // Three fruits but two fruit launchers, so one fruit has to come out of the stock after a hit.
    // The bomb launcher stands behind them as something to avoid.
    playFruits(1, 1, 1,
               {{Obstacle::FRUITS_NORMAL, {-1.8f, 0.85f, 11}, 5.0f, 1.1f, 1.5f},
                {Obstacle::FRUITS_EVERY, {1.6f, 0.85f, 13.5f}, 4.5f, 1.2f, 2.5f},
                {Obstacle::CANNON_NEXT, {0, 0.85f, 15}, 5.0f, 1.0f, 2.0f}},
               6);
    BotPlayer bot;
    const BotPlayer::Result r = bot.play(_runner);
    EXPECT_TRUE(r.cleared);
    EXPECT_LE(r.balls, 6);
    EXPECT_GE(r.hits, 3);
    EXPECT_EQ(r.popup, "GameoverPopup");
    EXPECT_EQ(game->getTargetCount(), 0);
}

TEST_F(FruitsTest, FruitsAndLaunchersOfTheLadderAreReadableAt540x960)
{
    std::string error;
    auto design = LevelDesign::load(std::string(LOBTOSS_SOURCE_DIR) + "/content/design/levels.json", &error);
    ASSERT_TRUE(design) << error;
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Sizes are measured along the camera's own up direction, so its tilt does not foreshorten
    // them.
    const glm::vec3 up = camera->transform().up();
    // Height on a 960-pixel-high screen of something `size` across, standing at `at`.
    auto pixels = [&](const glm::vec3& at, float size) {
        return (camera->worldToViewportPoint(at + up * (size * 0.5f)).y -
                camera->worldToViewportPoint(at - up * (size * 0.5f)).y) * 960.0f;
    };
    float least = 1e9f;
    int launchers = 0;
    for (const GeneratedLevel& l : LevelGenerator(*design).stages()) {
        if (l.file._type != GameManager::FRUITS)
            continue;
        for (const ObjectRecord& o : l.objects) {
            const bool bomb = o.type == Obstacle::CANNON_NORMAL || o.type == Obstacle::CANNON_NEXT || o.type == Obstacle::CANNON_EVERY;
            if (!bomb && o.type != Obstacle::FRUITS_NORMAL && o.type != Obstacle::FRUITS_NEXT && o.type != Obstacle::FRUITS_EVERY)
                continue;
            ++launchers;
            const float smallest = 2.0f * (bomb ? Cannon::BOMB_RADIUS : Cannon::FRUIT_RADIUS[5]);
            // The launch power already contains the speed factor, so dividing by twice the speed
            // leaves half the power factor, the height of the flight: 6.0 / (2 * 1.2) = 2.5.
            const float top = Cannon::launchOf(o.extraValue, o.extraValue2, o.extraValue3).power /
                              (2.0f * Cannon::launchOf(o.extraValue, o.extraValue2, o.extraValue3).speed);
            // A target's distance from the camera changes as it climbs, so its size is checked at
            // the mouth and at the top.
            for (float h : {0.0f, top}) {
                const float px = pixels(o.position + glm::vec3(0, h, 0), smallest);
                least = std::min(least, px);
                EXPECT_GE(px, 28.0f) << "level " << l.number << " at height " << h;
            }
            EXPECT_GE(pixels(o.position - glm::vec3(0, Cannon::HEIGHT * 0.5f, 0), Cannon::WIDTH), 28.0f) << l.number;
        }
    }
    // Without this the test would pass with nothing checked if the design held no fruit levels.
    EXPECT_GT(launchers, 0);
    RecordProperty("smallest_px", static_cast<int>(least));
}

} // namespace
