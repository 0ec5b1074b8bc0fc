#pragma once
#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

// Stars on the road: vanish at the first touch, with the stars sound when the car did it.
class ParitcalsOff : public bw::Component {
public:
    void OnTriggerEnter(bw::Collider& other) override;
};
