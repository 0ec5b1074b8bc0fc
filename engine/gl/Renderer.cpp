/*
 * Draws a frame by finding the camera, rendering the scene and then the UI over it, with one
 * texture cache shared by both.
 */
#include "engine/gl/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/gl/CameraView.h"

namespace bw {

Renderer::Renderer() : scene_(textures_), ui_(painter_, textures_) {}

Renderer::~Renderer() = default;

bool Renderer::Init(GlslDialect dialect, std::string& error) {
    if (!painter_.Init(dialect, error)) return false;
    if (!scene_.Init(dialect, error)) return false;
    // Three quarters across and down: a little over half the pixels to shade on the CPU.
    if (IsSoftwareRasterizer()) scene_.SetResolutionScale(0.75f);
    ui_.Init();
    return true;
}

void Renderer::Render(Engine& engine, glm::ivec2 framebuffer, const UIButton* hovered) {
    if (++frames_ % 600 == 0) textures_.Prune();
    RenderView view;
    hadCamera_ = CameraView::Find(engine, framebuffer, view);
    scene_.Render(engine, hadCamera_ ? &view : nullptr, framebuffer);
    ui_.Render(engine, glm::vec2(framebuffer), hovered);
    // Copied at this point, so that overlays drawn later through the same painter do not count
    // towards this frame's figures.
    uiGlSeconds_ = painter_.glSeconds();
    uiDrawCalls_ = painter_.drawCalls();
}

}  // namespace bw
