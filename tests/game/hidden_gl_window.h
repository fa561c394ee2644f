#pragma once
// The game's pictures through real GL: a render system and a hidden window attached to it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/sdl_window.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"

// Adds both to the engine (vsync off, so frames are not held to the display); fails the test without GL.
inline void AddHiddenGlWindow(engine::Engine& engine, int width, int height, engine::RenderSystem*& render,
                              engine::SdlWindow*& window) {
    render = &engine.AddSubsystem(std::make_unique<engine::RenderSystem>());
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    auto made = engine::SdlWindow::Create(options, &error);
    ASSERT_TRUE(made) << "no GL window: " << error;
    window = &engine.AddSubsystem(std::move(made));
    ASSERT_TRUE(window->AttachRenderer(*render, &error)) << error;
}
