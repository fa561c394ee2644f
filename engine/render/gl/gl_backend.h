#pragma once
// OpenGL 3.3 core backend (through libepoxy). Needs a current context when constructed and for every call;
// the window makes one. Draws into the default framebuffer; the caller swaps.

#include <memory>
#include <string>

#include "engine/render/render_backend.h"

namespace engine {

class GlRenderBackend : public RenderBackend {
public:
    // Compiles the programs; on failure ok() is false and error() says why.
    GlRenderBackend();
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    bool ok() const;
    const std::string& error() const;
    const char* name() const override { return "gl"; }
    void RenderFrame(const FrameData& frame) override;
    bool RenderToImage(const FrameData& frame, std::vector<uint8_t>& rgba) override;

    // Renderer and version strings of the context.
    std::string DeviceDescription() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads the current back buffer (call before the swap) and writes it as a PNG, top row first.
bool WriteFramebufferPNG(const std::string& path, int width, int height, std::string* error = nullptr);
// Same pixels as RGBA8 rows, bottom row first.
bool ReadFramebuffer(int width, int height, std::vector<uint8_t>& rgba);

}  // namespace engine
