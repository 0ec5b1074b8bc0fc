#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace bw {

class VirtualJoystick;

// The scene's on-screen movement sticks, and whether the player can reach one now: shown, and
// nothing (a panel, the level-complete screen) covering its middle. The input service asks it
// at every frame start, so the keyboard, a gamepad and scripts move the player exactly when a
// finger could: with the sticks hidden or covered their movement is ignored and let go. A
// scene without any stick has nothing to obey.
class OnScreenControls : public EngineService {
public:
    explicit OnScreenControls(Engine& engine);

    // From a stick's creation.
    void AddStick(VirtualJoystick& stick);
    // From a stick being hidden: movement shuts at once when no other stick is shown.
    void StickHidden();

    bool HasSticks();
    bool StickReachable();
    bool MovementLive() { return !HasSticks() || StickReachable(); }

private:
    Engine& engine_;
    std::vector<Ref<VirtualJoystick>> sticks_;
};

}  // namespace bw
