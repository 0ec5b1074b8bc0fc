#include "engine/platform/sdl/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "engine/gl/GlApi.h"

namespace bw {
namespace {

// The video system and the GL driver stay loaded once a window has opened: reopening a window
// (tests) then needn't load the driver again, and the driver's own one-time allocations stay
// attributable to it until the process ends.
void KeepVideoLoaded() {
    static const bool kept = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 &&
                             SDL_GL_LoadLibrary(nullptr) == 0;
    (void)kept;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const Options& o, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    KeepVideoLoaded();
    std::unique_ptr<Window> w(new Window());
    SDL_GL_ResetAttributes();
    if (o.es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        w->dialect_ = GlslDialect::Es300;
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    // Smooth edges where the display offers a multisampled framebuffer; a plain one otherwise,
    // and on a software rasterizer, where every extra sample is paid for by the CPU. There the
    // screen has no depth buffer either: the world is drawn into a smaller target of its own,
    // and a screen without depth lets the rasterizer stretch it over the screen on its fast path.
    int samples = std::max(o.samples, 0);
    int depth = 24;
    for (;;) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!w->window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            if (samples == 0) return nullptr;  // the destructor gives the video system back
            samples = 0;
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (!w->context_) {
            error =
                std::string(o.es ? "no OpenGL ES 3.0: " : "no OpenGL 3.3 core: ") + SDL_GetError();
            SDL_DestroyWindow(w->window_);
            w->window_ = nullptr;
            if (samples == 0) return nullptr;
            samples = 0;
            continue;
        }
        const char* missing = nullptr;
        if (!gl.Load(SDL_GL_GetProcAddress, &missing)) {
            error = std::string("the GL driver lacks ") + (missing ? missing : "a function");
            return nullptr;
        }
        if ((samples > 0 || depth > 0) && IsSoftwareRasterizer()) {
            SDL_GL_DeleteContext(w->context_);
            w->context_ = nullptr;
            SDL_DestroyWindow(w->window_);
            w->window_ = nullptr;
            samples = 0;
            depth = 0;
            continue;
        }
        int got = 0;
        if (samples > 0 && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got) == 0)
            w->samples_ = got;
        break;
    }
    error.clear();
    w->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    const auto* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    w->renderer_ = std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
    if (w->samples_ > 0) w->renderer_ += ", " + std::to_string(w->samples_) + "x multisampled";
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    gl = GlApi{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::vec2 Window::ToPixels(glm::vec2 p) const {
    glm::ivec2 win = windowSize(), px = drawableSize();
    if (win.x <= 0 || win.y <= 0) return p;
    return {p.x * static_cast<float>(px.x) / static_cast<float>(win.x),
            p.y * static_cast<float>(px.y) / static_cast<float>(win.y)};
}

void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        fullscreen_ = !fullscreen_;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace bw

// Under LeakSanitizer: D-Bus, which SDL talks to, keeps memory it has read for the life of the
// process; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
