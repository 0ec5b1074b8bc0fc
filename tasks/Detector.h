#pragma once
#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

// The teacher's reach: a trigger volume on the player. Whatever it touches is offered the
// approach (interactables) and counts as a checkpoint when it is the level's finish point.
class Detector : public bw::Component {
public:
    void OnTriggerEnter(bw::Collider& other) override;
    void OnTriggerExit(bw::Collider& other) override;
};
