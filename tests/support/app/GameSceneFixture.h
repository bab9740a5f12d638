#pragma once
#include <string>
#include <vector>

#include "core/Ball.h"
#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/LevelFile.h"
#include "core/LevelLoader.h"
#include "core/ObjectList.h"
#include "core/ReplaySystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/Def.h"
#include "support/WorldFixture.h"
#include "targets/Obstacle.h"
#include "targets/ObstacleManager.h"

// The real game scene with its own content folder: tests write small levels, load them and play
// them with real physics. Popups the play controller asks for are recorded in order.
class GameSceneFixture : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        openScene();
    }

    // An empty world and the game scene again, for a test that plays the same level twice.
    void reopenScene()
    {
        engine::Engine::get().resetWorld();
        openScene();
    }

    void openScene()
    {
        engine::Application::setContentRoot((dataDir() / "content").string());
        engine::Files::makeDirectories((dataDir() / "content" / "Map").string());
        engine::Random::setSeed(7);
        GameManager::Instance().gameMode = GameManager::STAGE;
        GameManager::Instance().multiData.clear();
        ReplaySystem::Instance().resetThrowInfo();
        ReplaySystem::Instance().resetHitInfo();
        ASSERT_TRUE(engine::SceneManager::loadSceneNow("GameScene"));
        game = Game::Instance();
        balls = BallManager::Instance();
        loader = LevelLoader::Instance();
        ASSERT_TRUE(game && balls && loader);
        popups.clear();
        game->popupRequested.subscribe([this](const std::string& name) { popups.push_back(name); });
        Adapter::Instance().clearHistory();
    }

    struct Placed {
        int type;
        glm::vec3 pos;
    };

    // Writes level n: its kind, limit (balls or seconds), mission and placed objects.
    void writeLevel(int n, int type, int limit, const std::vector<Placed>& objects = {}, int mission = 0,
                    float wind = 0.0f)
    {
        LevelFile f;
        f._type = type;
        f._limit = limit;
        f._missionValue = mission;
        f._windMin = f._windMax = wind;
        const std::string map = (dataDir() / "content" / "Map").string() + "/" + std::to_string(n);
        engine::Files::writeAtomic(map + ".bytes", f.write());
        std::vector<ObjectRecord> records;
        for (const Placed& p : objects) {
            ObjectRecord r;
            r.type = p.type;
            r.position = r.extPos = p.pos;
            records.push_back(r);
        }
        if (!records.empty())
            engine::Files::writeAtomic(map + "_ob.bytes", ObjectList::write(records));
    }

    // Three cans on a stand twelve metres out.
    static std::vector<Placed> threeCansOnAStand()
    {
        return {{Obstacle::PANEL_H, {0, 1.0f, 12}},
                {Obstacle::CAN, {-0.65f, 1.05f, 12}},
                {Obstacle::CAN, {0, 1.05f, 12}},
                {Obstacle::CAN, {0.65f, 1.05f, 12}}};
    }

    // Loads level n in a mode and opens the game as the in-game screen would.
    void play(int n, GameManager::GameMode mode = GameManager::STAGE)
    {
        GameManager::Instance().gameMode = mode;
        PlayerInfo::Instance().level = n;
        game->isIngame = true;
        loader->load(n);
    }

    // The waiting balls of a rack, in list order.
    std::vector<Ball*> waiting(int rack = 0)
    {
        std::vector<Ball*> out;
        for (const auto& ref : balls->balls()) {
            if (Ball* b = ref.get(); b && balls->rackOf(*b) == rack && b->gameObject().activeSelf() && !b->isShoot())
                out.push_back(b);
        }
        return out;
    }

    // Screen fractions of a world point.
    static glm::vec2 onScreen(const glm::vec3& p)
    {
        const glm::vec3 v = engine::Camera::main()->worldToViewportPoint(p);
        return {v.x, v.y};
    }

    bool asked(const std::string& popup) const
    {
        return std::find(popups.begin(), popups.end(), popup) != popups.end();
    }

    Game* game = nullptr;
    BallManager* balls = nullptr;
    LevelLoader* loader = nullptr;
    std::vector<std::string> popups;
};
