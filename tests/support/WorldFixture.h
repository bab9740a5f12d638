#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/object/Objects.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/ui/UITexture.h"

// Every test starts from an empty world, fresh clocks and its own data folder, and leaves the
// content folder as the program found it, so a test that points it elsewhere cannot leak into the
// next one when a whole binary runs in one process.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        originalContentRoot();
        engine::Engine::get().resetWorld();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dataDir = std::filesystem::temp_directory_path() / "lobtoss-tests" /
                   (std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(::getpid()));
        std::filesystem::remove_all(_dataDir);
        engine::Application::setPersistentDataPath(_dataDir.string());
        engine::Settings::reload();
    }

    void TearDown() override
    {
        engine::Engine::get().resetWorld();
        engine::Time::setTimeScale(1.0f);
        engine::Application::setContentRoot(originalContentRoot());
        // Pictures are cached by path, misses too: one looked up under a test's own content folder
        // must not stand in for the shipped one in the next test.
        engine::Sprite::clearCache();
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }

    // The content folder before the first test touched it.
    static const std::string& originalContentRoot()
    {
        static const std::string root = engine::Application::contentRoot();
        return root;
    }

    void step(int frames = 1) { _runner.step(frames); }
    void runSeconds(double seconds) { _runner.runSeconds(seconds); }
    bool runUntil(const std::function<bool()>& done, int maxFrames) { return _runner.runUntil(done, maxFrames); }
    const std::filesystem::path& dataDir() const { return _dataDir; }

    engine::HeadlessRunner _runner;
    std::filesystem::path _dataDir;
};
