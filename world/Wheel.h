#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/WheelCollider.h"
#include "world/Axel.h"

// One wheel of the car: the visible model laid onto the physics wheel each frame.
struct Wheel {
    bw::Ref<bw::SceneObject> wheelModel;
    bw::Ref<bw::WheelCollider> wheelCollider;
    Axel axel = Axel::Front;

    template <class B>
    static void Describe(B& t) {
        t.field("wheelModel", &Wheel::wheelModel);
        t.field("wheelCollider", &Wheel::wheelCollider);
        t.field("axel", &Wheel::axel);
    }
};
