#pragma once
#include <SDL2/SDL_events.h>

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>

#include "engine/input/DesktopKeys.h"
#include "engine/input/PointerRouter.h"
#include "engine/platform/sdl/PlatformHooks.h"
#include "engine/platform/sdl/SdlGamepad.h"

namespace bw {

class UIButton;
class Window;

// SDL's events turned into the game's input: keys by name to the desktop keys, game
// controllers to the gamepad, the mouse and every finger to the pointer router, and the
// window's own events (size, focus) to the listener. Shared by every platform that gets its
// events from SDL.
class SdlEvents {
public:
    struct Listener {
        std::function<void()> resized;
        std::function<void()> toggleFullscreen;
        // After the held keys and pointers were let go (going to the background).
        std::function<void(bool background)> background;
    };

    SdlEvents(Window& window, const PlatformHooks& hooks, Listener listener);

    // Handles every pending event. False once the window was closed.
    bool Poll();
    // Once a frame, after Poll and before the frame runs.
    void BeginFrame() {
        router_.BeginFrame();
        gamepad_.BeginFrame();
    }
    // Drops every queued event (nothing typed before the window existed belongs to it).
    static void Flush();

    // The button under the mouse, for drawing it hovered; null when none or the mouse is out.
    const UIButton* Hovered() const;

    // SDL's name of a key turned into the name KeyboardShortcut uses ("" for other keys).
    static std::string KeyName(int scancode);

private:
    // False for the window's close.
    bool Handle(const SDL_Event& e);
    void Key(const SDL_KeyboardEvent& key, bool down);
    void SetBackground(bool background);
    int Finger(SDL_FingerID id, bool create);
    glm::vec2 screen() const;

    Window& window_;
    const PlatformHooks& hooks_;
    Listener listener_;
    PointerRouter router_;
    DesktopKeys keys_;
    SdlGamepad gamepad_;
    bool background_ = false;
    bool modal_ = false;
    bool mouseInside_ = false;
    glm::vec2 mouse_{0.0f};
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace bw
