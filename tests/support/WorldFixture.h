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

// Every test starts from an empty world, fresh clocks and its own data folder.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }

    void step(int frames = 1) { _runner.step(frames); }
    void runSeconds(double seconds) { _runner.runSeconds(seconds); }
    bool runUntil(const std::function<bool()>& done, int maxFrames) { return _runner.runUntil(done, maxFrames); }
    const std::filesystem::path& dataDir() const { return _dataDir; }

    engine::HeadlessRunner _runner;
    std::filesystem::path _dataDir;
};
