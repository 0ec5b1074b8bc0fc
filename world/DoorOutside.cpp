#include "world/DoorOutside.h"

#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

void DoorOutside::OnTriggerEnter(bw::Collider&) {
    trigger = true;
    bw::Tween::Rotate(Door, {0.0f, -90.0f, 0.0f}, 1.0f);
    bw::Tween::Rotate(Door1, {0.0f, 90.0f, 0.0f}, 1.0f);
    StartCoroutine(wait());
}

bw::Routine DoorOutside::wait() {
    co_await bw::WaitForSeconds{5.0};
    if (trigger) {
        trigger = false;
        // This door's closed pose faces backwards.
        bw::Tween::Rotate(Door, {0.0f, -180.0f, 0.0f}, 1.0f);
        bw::Tween::Rotate(Door1, {0.0f, -180.0f, 0.0f}, 1.0f);
    } else {
        bw::Tween::Rotate(Door, {0.0f, -90.0f, 0.0f}, 1.0f);
        bw::Tween::Rotate(Door1, {0.0f, 90.0f, 0.0f}, 1.0f);
    }
}

BW_REGISTER_COMPONENT(DoorOutside)
