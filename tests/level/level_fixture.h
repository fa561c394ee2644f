#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/engine.h"

// A headless engine in a fresh data folder: the project's settings and content, scripted input, physics,
// animation and UI. StartGame loads the boot scene as the executable does (that needs the whole game
// linked: tests/game).
class LevelFixture : public ::testing::Test {
protected:
    static constexpr float kFrameTime = 1.0f / 60.0f;  // the headless executable's frame

    void SetUp() override;
    void TearDown() override;

    // A new engine (the previous one ends first) whose input plays script.
    void MakeEngine(const std::string& inputScript = "");
    // MakeEngine and the boot scene.
    void StartGame(const std::string& inputScript = "");
    void Frames(int n);
    // Steps frames until done() or maxFrames; true when done() held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // The scripted input of a shipped level.
    static std::string LevelScript(int levelIndex);

    std::filesystem::path dataFolder;
    std::string contentDir = TB_CONTENT_DIR;  // scenes, templates and project settings of the next engine
    std::unique_ptr<engine::Engine> engine;
};
