#pragma once
#include <SDL2/SDL.h>

#include <map>
#include <string>

#include "engine/input/DesktopKeys.h"

namespace bw {

// Game controllers through SDL's game controller API. The left stick moves (under the same
// movement rule as the keyboard) and, while the menus are played with keys, flicks the focus;
// the right stick turns the camera where the game lets it. Buttons play as keys: A = Enter
// (interact, confirm), B = Escape (back), Start = Escape (pause), X = Space (jump),
// Y = E (interact), right shoulder = Shift (run), the pad = the arrow keys, Back = Tab.
class SdlGamepad {
public:
    static constexpr const char* kSource = "gamepad";
    static constexpr const char* kLookSource = "gamepad look";
    // Below this the sticks read as centred.
    static constexpr float kDeadZone = 0.2f;
    // A flick moves the focus once, past this, until the stick comes back under kDeadZone.
    static constexpr float kFlick = 0.6f;
    // Full deflection of the right stick turns the camera this many look units a second.
    static constexpr float kLookRate = 40.0f;

    SdlGamepad();
    ~SdlGamepad();
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    // Takes the controller events (devices coming and going, sticks, buttons); false for the
    // others.
    bool Handle(const SDL_Event& e);
    // Once a frame before the frame runs: the camera turn of the right stick.
    void BeginFrame();
    // Lets go of everything (focus lost, a full-screen ad).
    void ReleaseAll();
    // The key a controller button plays; empty for none.
    static std::string KeyOf(int button);
    // A press of B: what closes a full-screen ad.
    static bool IsBackPress(const SDL_Event& e);
    // A controller plugged in or out.
    static bool IsDeviceEvent(const SDL_Event& e) {
        return e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED;
    }
    size_t connected() const { return pads_.size(); }

private:
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);
    void Axis(SDL_GameControllerAxis axis, float value);

    bool inited_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    DesktopKeys keys_{kSource};
    float axes_[SDL_CONTROLLER_AXIS_MAX] = {};
    bool flicked_ = false;
    Uint64 lastFrame_ = 0;
};

}  // namespace bw
