/*
 * Turns controller events into key presses and input axes. Held keys and stick values are one set
 * shared by all open pads, so the latest event wins. The left stick is passed on as it moves,
 * while the right stick is just stored until BeginFrame turns it into a look step scaled by real
 * time. Events from a pad that isn't in pads_ are taken but ignored. ReleaseAll clears the shared
 * state, both on request and when a pad leaves.
 */
#include "engine/platform/sdl/SdlGamepad.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/input/MenuFocus.h"

namespace bw {
namespace {

// Scales a raw stick value to -1..1. The clamp is for -32768, which would give slightly less than
// -1. The dead zone cuts without rescaling: 6000 is 0.18 and reads 0, while 16384 stays 0.5.
float Unit(Sint16 raw) {
    float v = static_cast<float>(raw) / 32767.0f;
    v = std::fmax(-1.0f, std::fmin(1.0f, v));
    return std::fabs(v) < SdlGamepad::kDeadZone ? 0.0f : v;
}

}  // namespace

SdlGamepad::SdlGamepad() {
    inited_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!inited_) {
        Log::Error(std::string("gamepads are not available: ") + SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        Open(i);
}

SdlGamepad::~SdlGamepad() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
    pads_.clear();
    if (inited_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepad::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A pad present at start can be offered twice, by the constructor's loop and by SDL's added
    // event; the instance id keeps it from being opened again.
    if (pads_.count(id)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        pads_[id] = pad;
        Log::Info(std::string("gamepad connected: ") + (SDL_GameControllerName(pad) ?: "?"));
    }
}

void SdlGamepad::Close(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    // The held keys don't record which pad pressed them, so losing one pad lets go of the input of
    // all; otherwise its keys would stay down.
    ReleaseAll();
}

std::string SdlGamepad::KeyOf(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "Enter";
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            return "Escape";
        case SDL_CONTROLLER_BUTTON_X:
            return "Space";
        case SDL_CONTROLLER_BUTTON_Y:
            return "E";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "Shift";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Tab";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "Up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "Down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "Left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "Right";
        default:
            return "";
    }
}

bool SdlGamepad::IsBackPress(const SDL_Event& e) {
    return e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_B;
}

void SdlGamepad::Axis(SDL_GameControllerAxis axis, float value) {
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
    // Stored before the early returns: BeginFrame reads the right stick from here, and each
    // left-stick event needs the other axis's last value.
    axes_[axis] = value;
    if (!Engine::HasCurrent()) return;
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    Engine& engine = Engine::Current();
    float x = axes_[SDL_CONTROLLER_AXIS_LEFTX], y = axes_[SDL_CONTROLLER_AXIS_LEFTY];
    // SDL's y grows downwards; "Vertical" is forward.
    auto& input = engine.Service<InputService>();
    input.SetAxis("Horizontal", x, kSource);
    input.SetAxis("Vertical", -y, kSource);

    auto& focus = engine.Service<MenuFocus>();
    float m = std::fmax(std::fabs(x), std::fabs(y));
    // Two thresholds stop a trembling stick from moving the focus repeatedly. Pushed to 0.7 it
    // moves once; easing to 0.5 and back to 0.7 does nothing; below 0.2 it is armed again.
    if (m < kDeadZone) flicked_ = false;
    if (flicked_ || m < kFlick || !focus.Active()) return;
    flicked_ = true;
    using M = MenuFocus::Move;
    // The axis pushed further picks the direction, a tie going to up or down. Here y keeps SDL's
    // sign, so positive is Down.
    focus.MoveFocus(std::fabs(x) > std::fabs(y) ? (x > 0 ? M::Right : M::Left)
                                                : (y > 0 ? M::Down : M::Up));
}

bool SdlGamepad::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index, for a removed one an instance id;
            // Open converts the first to the second, the key of pads_.
            Open(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(e.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (!pads_.count(e.caxis.which)) return true;
            Axis(static_cast<SDL_GameControllerAxis>(e.caxis.axis), Unit(e.caxis.value));
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!pads_.count(e.cbutton.which)) return true;
            std::string key = KeyOf(e.cbutton.button);
            if (key.empty()) return true;
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                keys_.KeyDown(key);
            else
                keys_.KeyUp(key);
            return true;
        }
        default:
            return false;
    }
}

void SdlGamepad::BeginFrame() {
    Uint64 now = SDL_GetTicks64();
    // The first call has no earlier time and gives 0. lastFrame_ advances even without an engine,
    // so that waiting time isn't counted later.
    float dt = lastFrame_ ? static_cast<float>(now - lastFrame_) / 1000.0f : 0.0f;
    lastFrame_ = now;
    if (!Engine::HasCurrent()) return;
    // Caps the turn after a stall: full deflection gives at most 40 * 0.1 = 4 look units in one
    // frame, against 0.64 at 16 ms.
    dt = std::fmin(dt, 0.1f);
    auto& input = Engine::Current().Service<InputService>();
    input.SetAxis("Mouse X", axes_[SDL_CONTROLLER_AXIS_RIGHTX] * kLookRate * dt, kLookSource);
    input.SetAxis("Mouse Y", -axes_[SDL_CONTROLLER_AXIS_RIGHTY] * kLookRate * dt, kLookSource);
}

void SdlGamepad::ReleaseAll() {
    keys_.ReleaseAll();
    // A stick still held over reads as centred until SDL reports its next movement.
    for (float& a : axes_)
        a = 0.0f;
    flicked_ = false;
    if (!Engine::HasCurrent()) return;
    auto& input = Engine::Current().Service<InputService>();
    input.ReleaseSource(kSource);
    input.ReleaseSource(kLookSource);
}

}  // namespace bw
