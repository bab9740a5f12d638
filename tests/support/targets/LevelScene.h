/*
 * Assembles a small game scene by hand instead of loading one: a camera, a root object carrying
 * the game, ball and loader components, and an obstacle manager below it. Tests write level files
 * into the fixture's Map folder, let the loader read them, and count what appears under the
 * manager.
 */
#pragma once
#include <filesystem>
#include <string>

#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/LevelFile.h"
#include "core/ObjectList.h"
#include "core/LevelLoader.h"
#include "engine/platform/Files.h"
#include "engine/render/Camera.h"
#include "support/WorldFixture.h"
#include "targets/ObstacleManager.h"

// A game scene with what the level loader talks to, and its own content folder for level files.
class LevelScene : public WorldFixture {
protected:
    void SetUp() override
    {
        // Has to come first: it empties the world and chooses the data folder that the paths below
        // are built from.
        WorldFixture::SetUp();
        engine::Application::setContentRoot((dataDir() / "content").string());
        engine::Files::makeDirectories(mapDir());

        engine::GameObject* cam = engine::GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<engine::Camera>();
        engine::GameObject* root = engine::GameObject::create("Game");
        game = root->addComponent<Game>();
        balls = root->addComponent<BallManager>();
        loader = root->addComponent<LevelLoader>();
        manager = engine::GameObject::create("Obstacles", &root->transform())->addComponent<ObstacleManager>();
        // No scene file fills in this reference here, so it is set by hand.
        game->obstacleManager = manager;
    }

    std::string mapDir() const { return (dataDir() / "content" / "Map").string(); }

    void writeLevel(int n, const LevelFile& f) { engine::Files::writeAtomic(mapDir() + "/" + std::to_string(n) + ".bytes", f.write()); }
    void writeBytes(const std::string& name, const engine::Bytes& b) { engine::Files::writeAtomic(mapDir() + "/" + name, b); }
    // An empty list still writes a file, which is not the same as having no object file.
    void writeObjects(int n, const std::vector<ObjectRecord>& r)
    {
        writeBytes(std::to_string(n) + "_ob.bytes", ObjectList::write(r));
    }

    static ObjectRecord record(int type, glm::vec3 pos = {0, 0, 10})
    {
        ObjectRecord r;
        r.type = type;
        r.position = pos;
        r.extPos = pos;
        return r;
    }

    // Objects under the manager that are not on their way out.
    int liveObjects()
    {
        // Objects marked for destruction can still be listed as children, so five children with
        // two pending count as 3.
        int n = 0;
        for (engine::Transform* t : manager->transform().children())
            n += t->gameObject().isDestroyPending() ? 0 : 1;
        return n;
    }

    // Plain pointers into the world, which owns the objects; they dangle once TearDown resets it.
    Game* game = nullptr;
    BallManager* balls = nullptr;
    LevelLoader* loader = nullptr;
    ObstacleManager* manager = nullptr;
};
