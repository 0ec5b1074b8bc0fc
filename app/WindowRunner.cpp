#include "app/WindowRunner.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/WindowAdOverlay.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/Screenshot.h"
#include "engine/input/DesktopKeys.h"
#include "engine/input/PointerRouter.h"
#include "engine/platform/sdl/SdlAudioDevice.h"
#include "engine/platform/sdl/SdlGamepad.h"
#include "engine/platform/sdl/Window.h"
#include "engine/ui/UIHitTest.h"
#include "sdks/AdsBehaviour.h"
#include "sdks/ads_primary/PrimaryAds.h"

// Everything one window run holds; the engine's render hook reaches it through a pointer that
// is cleared when the run ends (the hook itself stays with the engine).
class WindowRunner::Session {
public:
    Session(bw::Engine& engine, const AppOptions& options, bw::Window& window,
            bw::Renderer& renderer)
        : engine_(engine), window_(window), renderer_(renderer) {
        shots_ = options.screenshots;
        std::stable_sort(shots_.begin(), shots_.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
        router_.SetOverlay([this](glm::vec2 p) { return overlay_.Press(p, screen()); });
    }

    glm::vec2 screen() const { return glm::vec2(window_.drawableSize()); }

    // False once the window was closed.
    bool PollEvents();
    void BeginFrame() {
        router_.BeginFrame();
        gamepad_.BeginFrame();
    }
    void Draw();
    void ReportMissedShots() const;
    // The screen size the UI and the cameras lay out against follows the window.
    void OnResize();

private:
    // False for the window's close.
    bool HandleEvent(const SDL_Event& e);
    void Key(const SDL_KeyboardEvent& key, bool down);
    void SetBackground(bool background);
    int Finger(SDL_FingerID id, bool create);

    bw::Engine& engine_;
    bw::Window& window_;
    bw::Renderer& renderer_;
    bw::PointerRouter router_;
    bw::DesktopKeys keys_;
    bw::SdlGamepad gamepad_;
    WindowAdOverlay overlay_;
    std::vector<AppOptions::Shot> shots_;
    size_t nextShot_ = 0;
    bool background_ = false;
    bool modal_ = false;
    bool mouseInside_ = false;
    glm::vec2 mouse_{0.0f};
    std::map<SDL_FingerID, int> fingers_;
};

int WindowRunner::Session::Finger(SDL_FingerID id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Pointer 0 is the mouse; fingers take the lowest free number from 1.
    int n = 1;
    for (bool taken = true; taken; ++n) {
        taken = false;
        for (const auto& [f, p] : fingers_)
            if (p == n) taken = true;
        if (!taken) break;
    }
    fingers_[id] = n;
    return n;
}

void WindowRunner::Session::OnResize() {
    glm::ivec2 px = window_.drawableSize();
    if (px.x <= 0 || px.y <= 0) return;
    // One size for the cameras and the canvases.
    engine_.Service<bw::Screen>().Resize(px.x, px.y);
}

void WindowRunner::Session::SetBackground(bool background) {
    if (background == background_) return;
    background_ = background;
    if (background) {
        router_.CancelAll();
        keys_.ReleaseAll();
        gamepad_.ReleaseAll();
    }
    engine_.NotifyApplicationPause(background);
    primaryads::PrimaryAds::NotifyAppState(background ? primaryads::AppState::Background
                                                      : primaryads::AppState::Foreground);
}

bool WindowRunner::Session::PollEvents() {
    WindowAdOverlay::Update();
    // A full-screen ad coming up lets go of whatever the player was holding in the game.
    bool modal = WindowAdOverlay::Modal();
    if (modal && !modal_) {
        router_.CancelAll();
        keys_.ReleaseAll();
        gamepad_.ReleaseAll();
    }
    modal_ = modal;
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        try {
            if (!HandleEvent(e)) open = false;
        } catch (const std::exception& ex) {
            // Input handling must never take the game down.
            bw::Log::Error(std::string("window event failed: ") + ex.what());
        }
    }
    return open;
}

void WindowRunner::Session::Key(const SDL_KeyboardEvent& k, bool down) {
    if (down && k.keysym.scancode == SDL_SCANCODE_F11) {
        window_.ToggleFullscreen();
        OnResize();
        return;
    }
    std::string name = WindowRunner::KeyName(k.keysym.scancode);
    if (name.empty()) return;
    if (modal_) {
        // Over a full-screen ad, Escape is its close button and the game hears nothing.
        if (down && name == "Escape") WindowAdOverlay::Close();
        return;
    }
    if (down)
        keys_.KeyDown(name);
    else
        keys_.KeyUp(name);
}

bool WindowRunner::Session::HandleEvent(const SDL_Event& e) {
    // Over a full-screen ad the gamepad's B is its close button and the game hears nothing.
    if (modal_ && bw::SdlGamepad::IsBackPress(e)) WindowAdOverlay::Close();
    if (!modal_ && gamepad_.Handle(e)) return true;
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            // Only ours: an earlier window (tests open several) may still have some queued.
            if (e.window.windowID != SDL_GetWindowID(window_.sdl())) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    OnResize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetBackground(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    SetBackground(false);
                    break;
                case SDL_WINDOWEVENT_ENTER:
                    mouseInside_ = true;
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    mouseInside_ = false;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) Key(e.key, true);
            break;
        case SDL_KEYUP:
            Key(e.key, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's copies of them as mouse events are
            // dropped so a tap isn't taken twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouse_ =
                window_.ToPixels({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            mouseInside_ = true;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                router_.Down(bw::PointerRouter::kMouse, mouse_);
            else
                router_.Up(bw::PointerRouter::kMouse, mouse_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouse_ =
                window_.ToPixels({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            mouseInside_ = true;
            router_.Move(bw::PointerRouter::kMouse, mouse_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            glm::vec2 p = glm::vec2(e.tfinger.x, e.tfinger.y) * screen();
            int id = Finger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) {
                router_.Down(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                router_.Move(id, p);
            } else {
                router_.Up(id, p);
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        default:
            break;
    }
    return true;
}

void WindowRunner::Session::Draw() {
    glm::ivec2 fb = window_.drawableSize();
    const bw::UIButton* hovered = mouseInside_ ? bw::UIHitTest::ButtonAt(mouse_) : nullptr;
    renderer_.Render(engine_, fb, hovered);
    overlay_.Draw(renderer_, glm::vec2(fb));
    while (nextShot_ < shots_.size() && engine_.unscaledTime() + 1e-9 >= shots_[nextShot_].time) {
        const auto& shot = shots_[nextShot_++];
        bw::Screenshot picture = bw::Screenshot::Capture(fb);
        std::string error;
        if (picture.WritePng(shot.file, error))
            bw::Log::Info("screenshot " + shot.file);
        else
            bw::Log::Error("screenshot not saved: " + error);
    }
}

void WindowRunner::Session::ReportMissedShots() const {
    for (size_t i = nextShot_; i < shots_.size(); ++i)
        bw::Log::Error("screenshot " + shots_[i].file + " not taken: the run ended before " +
                       std::to_string(shots_[i].time) + " s");
}

namespace {

struct HookTarget {
    WindowRunner::Session* session = nullptr;
};

}  // namespace

std::string WindowRunner::KeyName(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return std::string(1, static_cast<char>('A' + (scancode - SDL_SCANCODE_A)));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return std::string(1, static_cast<char>('1' + (scancode - SDL_SCANCODE_1)));
    switch (scancode) {
        case SDL_SCANCODE_0:
            return "0";
        case SDL_SCANCODE_ESCAPE:
            return "Escape";
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return "Shift";
        case SDL_SCANCODE_SPACE:
            return "Space";
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return "Enter";
        case SDL_SCANCODE_TAB:
            return "Tab";
        case SDL_SCANCODE_BACKSPACE:
            return "Backspace";
        case SDL_SCANCODE_UP:
            return "Up";
        case SDL_SCANCODE_DOWN:
            return "Down";
        case SDL_SCANCODE_LEFT:
            return "Left";
        case SDL_SCANCODE_RIGHT:
            return "Right";
        default:
            return "";
    }
}

int WindowRunner::Run(GameApp& app, std::function<bool()> interrupted) {
    return Run(app.engine(), app.options(), std::move(interrupted), Options{});
}

int WindowRunner::Run(bw::Engine& engine, const AppOptions& appOptions,
                      std::function<bool()> interrupted, const Options& options) {
    // The stand-in ad networks leave a full-screen ad up until the player closes it; when a
    // scenario or the built-in player plays, nobody would, so the ads close by themselves.
    const bool playerPresent = appOptions.scriptFile.empty() && !appOptions.autoplay;
    sdksim::AdsBehaviour::SetAutoClose(!playerPresent);

    bw::Window::Options wo;
    wo.width = appOptions.windowWidth;
    wo.height = appOptions.windowHeight;
    wo.vsync = options.vsync;
    std::string error;
    std::unique_ptr<bw::Window> window = bw::Window::Open(wo, error);
    if (!window) {
        std::fprintf(stderr, "bellwood: %s\n", error.c_str());
        sdksim::AdsBehaviour::SetAutoClose(true);
        return 1;
    }
    auto renderer = std::make_unique<bw::Renderer>();
    if (!renderer->Init(window->dialect(), error)) {
        std::fprintf(stderr, "bellwood: the renderer cannot start on %s: %s\n",
                     window->rendererName().c_str(), error.c_str());
        renderer.reset();
        sdksim::AdsBehaviour::SetAutoClose(true);
        return 1;
    }
    bw::Log::Info("window " + std::to_string(wo.width) + "x" + std::to_string(wo.height) + " on " +
                  window->rendererName());

    engine.Service<bw::AudioService>().SetDevice(std::make_unique<bw::SdlAudioDevice>());
    // SDL starts the desktop's opener (xdg-open) directly, without a shell; a failure is the
    // one error line Application writes.
    bw::Application::SetUrlOpener(
        [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });

    // Nothing typed or clicked before this window existed belongs to it.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    auto session = std::make_unique<Session>(engine, appOptions, *window, *renderer);
    session->PollEvents();  // the first size and focus events
    session->OnResize();

    auto target = std::make_shared<HookTarget>();
    target->session = session.get();
    engine.AddHook(bw::Phase::Render, [target] {
        if (target->session) target->session->Draw();
    });

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double dt = 1.0 / 60.0;
    const double minFrame = options.maxFps > 0 ? 1.0 / options.maxFps : 0.0;
    const double seconds = appOptions.seconds;
    while (true) {
        if (interrupted && interrupted()) break;
        if (engine.quitRequested()) break;
        if (seconds >= 0 && engine.unscaledTime() + 1e-9 >= seconds) break;
        if (!session->PollEvents()) break;
        session->BeginFrame();
        engine.Frame(dt);
        window->Swap();

        Uint64 now = SDL_GetPerformanceCounter();
        double elapsed = static_cast<double>(now - last) / frequency;
        if (!window->vsync() && elapsed < minFrame) {
            SDL_Delay(static_cast<Uint32>((minFrame - elapsed) * 1000.0));
            now = SDL_GetPerformanceCounter();
            elapsed = static_cast<double>(now - last) / frequency;
        }
        last = now;
        dt = std::clamp(elapsed, 1e-4, 0.1);
    }
    session->ReportMissedShots();
    engine.RunQuitCallbacks();

    target->session = nullptr;
    session.reset();
    // Sound stops before the device goes; the engine plays on silently if it runs again.
    engine.Service<bw::AudioService>().SetDevice(std::make_unique<bw::NullAudioDevice>());
    bw::Application::SetUrlOpener(nullptr);
    sdksim::AdsBehaviour::SetAutoClose(true);
    renderer.reset();
    window.reset();
    return 0;
}
