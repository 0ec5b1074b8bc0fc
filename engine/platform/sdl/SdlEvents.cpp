/*
 * Drains SDL's event queue and sorts it into key names, pointer numbers, pad input and window
 * changes. Poll first asks the modal hook, then passes each event to Handle, which offers it to
 * the gamepad before its own switch. The mouse and the fingers share one router, whose overlay is
 * the press hook. Losing focus or becoming covered releases held keys, pointers and pad input
 * together, so nothing stays pressed when its release goes elsewhere.
 */
#include "engine/platform/sdl/SdlEvents.h"

#include <SDL2/SDL.h>

#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/sdl/Window.h"
#include "engine/ui/UIHitTest.h"

namespace bw {

SdlEvents::SdlEvents(Window& window, const PlatformHooks& hooks, Listener listener)
    : window_(window), hooks_(hooks), listener_(std::move(listener)) {
    router_.SetOverlay(
        [this](glm::vec2 p) { return hooks_.press ? hooks_.press(p, screen()) : false; });
}

glm::vec2 SdlEvents::screen() const {
    return glm::vec2(window_.drawableSize());
}

void SdlEvents::Flush() {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

const UIButton* SdlEvents::Hovered() const {
    return mouseInside_ ? UIHitTest::ButtonAt(mouse_) : nullptr;
}

// Maps SDL's finger id to a small pointer number, kept until the finger lifts. Without `create` an
// unknown finger gives -1, and Handle drops the event.
int SdlEvents::Finger(SDL_FingerID id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Pointer 0 is the mouse; fingers take the lowest free number from 1.
    int n = 1;
    // Tries 1, 2, 3 and so on until no finger holds n; the break leaves before ++n, so n stays the
    // free number. With 1 and 3 held, 1 is taken and 2 is returned.
    for (bool taken = true; taken; ++n) {
        taken = false;
        for (const auto& [f, p] : fingers_)
            if (p == n) taken = true;
        if (!taken) break;
    }
    fingers_[id] = n;
    return n;
}

// Focus loss and minimising can both arrive for one switch away; comparing with background_ makes
// the listener hear it once. Input is released first, so the listener is told with nothing held.
void SdlEvents::SetBackground(bool background) {
    if (background == background_) return;
    background_ = background;
    if (background) {
        router_.CancelAll();
        keys_.ReleaseAll();
        gamepad_.ReleaseAll();
    }
    if (listener_.background) listener_.background(background);
}

bool SdlEvents::Poll() {
    // Something covering the whole game coming up lets go of whatever the player was holding.
    bool modal = hooks_.modal && hooks_.modal();
    if (modal && !modal_) {
        router_.CancelAll();
        keys_.ReleaseAll();
        gamepad_.ReleaseAll();
    }
    // modal_ keeps this answer for the whole drain. If Escape or B dismisses the cover midway,
    // keys and buttons in the rest of the queue still count as covered, so that press doesn't also
    // reach the game.
    modal_ = modal;
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        try {
            // A close is remembered rather than returned at once, so events queued behind it are
            // still handled. An event that throws leaves `open` as it was.
            if (!Handle(e)) open = false;
        } catch (const std::exception& ex) {
            // Input handling must never take the game down.
            Log::Error(std::string("window event failed: ") + ex.what());
        }
    }
    return open;
}

void SdlEvents::Key(const SDL_KeyboardEvent& k, bool down) {
    // Matched ahead of the name lookup and the modal check, so F11 toggles fullscreen even while
    // the game is covered.
    if (down && k.keysym.scancode == SDL_SCANCODE_F11) {
        if (listener_.toggleFullscreen) listener_.toggleFullscreen();
        return;
    }
    std::string name = KeyName(k.keysym.scancode);
    if (name.empty()) return;
    if (modal_) {
        // While covered, Escape is the cover's close button and the game hears nothing.
        if (down && name == "Escape" && hooks_.dismiss) hooks_.dismiss();
        return;
    }
    if (down)
        keys_.KeyDown(name);
    else
        keys_.KeyUp(name);
}

bool SdlEvents::Handle(const SDL_Event& e) {
    // While covered, the gamepad's B is the cover's close button and the game hears nothing.
    if (modal_ && SdlGamepad::IsBackPress(e) && hooks_.dismiss) hooks_.dismiss();
    // Pads still come and go while covered.
    if ((!modal_ || SdlGamepad::IsDeviceEvent(e)) && gamepad_.Handle(e)) return true;
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            // Only ours: an earlier window (tests open several) may still have some queued.
            if (e.window.windowID != SDL_GetWindowID(window_.sdl())) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    if (listener_.resized) listener_.resized();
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
            // SDL sends repeated key-down events while a key is held; just the first counts as a
            // press.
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
            // SDL gives the mouse in window units, which on a high-density display differ from the
            // drawable pixels that fingers and the press hook use.
            mouse_ =
                window_.ToPixels({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            mouseInside_ = true;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                router_.Down(PointerRouter::kMouse, mouse_);
            else
                router_.Up(PointerRouter::kMouse, mouse_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouse_ =
                window_.ToPixels({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            mouseInside_ = true;
            router_.Move(PointerRouter::kMouse, mouse_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions run from 0 to 1 across the window: (0.5, 0.25) on a 1280x720
            // drawable is pixel (640, 180).
            glm::vec2 p = glm::vec2(e.tfinger.x, e.tfinger.y) * screen();
            int id = Finger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) {
                router_.Down(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                router_.Move(id, p);
            } else {
                router_.Up(id, p);
                // Erased after Up, which still needs the number; the next finger down may then
                // take it.
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        default:
            break;
    }
    return true;
}

// Scancodes stand for physical key positions, so letters follow the US layout whatever the user's
// own. SDL numbers A to Z and 1 to 9 in sequence, so C is 'A' + 2; 0 comes after 9 and needs its
// own case.
std::string SdlEvents::KeyName(int scancode) {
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

}  // namespace bw
