#include "world/Doorinside.h"

#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

void Doorinside::OnTriggerEnter(bw::Collider&) {
    trigger = true;
    bw::Tween::Rotate(Door, {0.0f, 90.0f, 0.0f}, 1.0f);
    bw::Tween::Rotate(Door1, {0.0f, -90.0f, 0.0f}, 1.0f);
    StartCoroutine(wait());
}

bw::Routine Doorinside::wait() {
    co_await bw::WaitForSeconds{5.0};
    // Only the first pending wait shuts the door; later ones find it already shut.
    if (trigger) {
        trigger = false;
        bw::Tween::Rotate(Door, {0.0f, 0.0f, 0.0f}, 1.0f);
        bw::Tween::Rotate(Door1, {0.0f, 0.0f, 0.0f}, 1.0f);
    }
}

BW_REGISTER_COMPONENT(Doorinside)
