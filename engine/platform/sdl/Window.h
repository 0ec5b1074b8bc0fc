#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/gl/ShaderProgram.h"

struct SDL_Window;

namespace bw {

// The game's SDL window with its GL context: OpenGL 3.3 core, or OpenGL ES 3.0 when asked (the
// shaders are written for both). Only one window at a time.
class Window {
public:
    struct Options {
        std::string title = "Bellwood";
        int width = 1280;
        int height = 720;
        bool resizable = true;
        bool hidden = false;
        bool es = false;    // an OpenGL ES 3.0 context
        bool vsync = true;  // wait for the display between frames, where it can
        int samples = 4;    // multisampling asked for; without it where the display has none
    };

    // Null with the reason when there is no display or no suitable GL.
    static std::unique_ptr<Window> Open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The framebuffer in pixels (what is drawn and read back).
    glm::ivec2 drawableSize() const;
    // The window in the coordinates of its pointer events.
    glm::ivec2 windowSize() const;
    // Window coordinates to framebuffer pixels (they differ on high-density screens).
    glm::vec2 ToPixels(glm::vec2 windowPoint) const;

    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    void Swap();
    // Whether Swap waits for the display (false: the caller paces frames itself).
    bool vsync() const { return vsync_; }

    GlslDialect dialect() const { return dialect_; }
    // Samples per pixel of the framebuffer (0: not multisampled).
    int samples() const { return samples_; }
    const std::string& rendererName() const { return renderer_; }
    SDL_Window* sdl() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    int samples_ = 0;
    GlslDialect dialect_ = GlslDialect::Desktop330;
    std::string renderer_;
};

}  // namespace bw
