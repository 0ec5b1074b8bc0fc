#include "world/Door.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

void Door::OnTriggerEnter(bw::Collider& other) {
    if (!other.CompareTag("Player")) return;
    bw::Log::Error("Door");
    bw::Tween::Rotate(Door1, {0.0f, 90.0f, 0.0f}, 0.5f);
    bw::Tween::Rotate(Door2, {0.0f, -90.0f, 0.0f}, 0.5f);
}

void Door::OnTriggerExit(bw::Collider& other) {
    if (!other.CompareTag("Player")) return;
    bw::Log::Error("Door");
    bw::Tween::Rotate(Door1, {0.0f, 0.0f, 0.0f}, 3.0f);
    bw::Tween::Rotate(Door2, {0.0f, 0.0f, 0.0f}, 3.0f);
}

BW_REGISTER_COMPONENT(Door)
