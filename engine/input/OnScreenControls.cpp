/*
 * Lets movement input through only while an on-screen stick can be touched, or while there is no
 * stick. The constructor gives the input service a check that hit-tests each shown stick at its
 * centre, and hiding the last shown stick shuts movement without waiting for that check.
 */
#include "engine/input/OnScreenControls.h"

#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"
#include "engine/ui/UIHitTest.h"
#include "engine/view/VirtualJoystick.h"

namespace bw {

OnScreenControls::OnScreenControls(Engine& engine) : engine_(engine) {
    engine.Service<InputService>().SetMovementCheck([this] { return MovementLive(); });
}

void OnScreenControls::AddStick(VirtualJoystick& stick) {
    std::erase_if(sticks_, [](const Ref<VirtualJoystick>& s) { return !s; });
    sticks_.emplace_back(&stick);
}

bool OnScreenControls::HasSticks() {
    std::erase_if(sticks_, [](const Ref<VirtualJoystick>& s) { return !s; });
    return !sticks_.empty();
}

bool OnScreenControls::StickReachable() {
    for (const auto& ref : sticks_) {
        VirtualJoystick* stick = ref.get();
        if (!stick || !stick->isActiveAndEnabled()) continue;
        UIHit hit = UIHitTest::Pick(stick->ScreenCenter());
        // The hit may be a child of the stick, so the search climbs to its owner.
        if (hit.target && hit.target->GetComponentInParent<VirtualJoystick>() == stick) return true;
    }
    return false;
}

void OnScreenControls::StickHidden() {
    for (const auto& ref : sticks_)
        if (VirtualJoystick* stick = ref.get(); stick && stick->isActiveAndEnabled()) return;
    // With no live stick left, movement stays open, as in MovementLive().
    if (HasSticks()) engine_.Service<InputService>().SetMovementLive(false);
}

}  // namespace bw
