#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/gl/SceneRenderer.h"
#include "engine/gl/ShaderProgram.h"
#include "engine/gl/TextureCache.h"
#include "engine/gl/UIPainter.h"
#include "engine/gl/UIRenderer.h"

namespace bw {

class Engine;
class UIButton;

// One frame of the game on the current GL context: the world through the active camera, then
// the UI on top. Overlays (the ad stand-ins) draw last through painter() and ui().
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False with the reason when a shader does not build.
    bool Init(GlslDialect dialect, std::string& error);

    void Render(Engine& engine, glm::ivec2 framebuffer, const UIButton* hovered);

    UIPainter& painter() { return painter_; }
    UIRenderer& ui() { return ui_; }
    SceneRenderer& scene() { return scene_; }
    // Whether the last frame had a camera to draw the world through.
    bool hadCamera() const { return hadCamera_; }
    // Time the last Render spent inside GL calls (the driver), and its draw calls.
    double glSeconds() const { return scene_.glSeconds() + uiGlSeconds_; }
    size_t drawCalls() const { return scene_.drawCalls() + uiDrawCalls_; }

private:
    TextureCache textures_;
    UIPainter painter_;
    SceneRenderer scene_;
    UIRenderer ui_;
    bool hadCamera_ = false;
    double uiGlSeconds_ = 0.0;
    size_t uiDrawCalls_ = 0;
    unsigned frames_ = 0;
};

}  // namespace bw
