#include "world/Door1.h"

#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

void Door1::OnTriggerEnter(bw::Collider& other) {
    if (!other.CompareTag("Player")) return;
    bw::Tween::Rotate(Door11, {0.0f, -90.0f, 0.0f}, 1.0f);
    bw::Tween::Rotate(Door2, {0.0f, 90.0f, 0.0f}, 1.0f);
}

void Door1::OnTriggerExit(bw::Collider& other) {
    if (!other.CompareTag("Player")) return;
    bw::Tween::Rotate(Door11, {0.0f, 0.0f, 0.0f}, 1.0f);
    bw::Tween::Rotate(Door2, {0.0f, 0.0f, 0.0f}, 1.0f);
}

BW_REGISTER_COMPONENT(Door1)
