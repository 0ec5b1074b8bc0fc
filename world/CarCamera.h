#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

// The driving level's chase camera: each physics step it looks at the car and closes a
// fixed share of the gap to the chase point that rides with the car.
class CarCamera : public bw::Component {
public:
    bw::Ref<bw::SceneObject> Car;
    bw::Ref<bw::SceneObject> Target;
    // Share of the remaining gap closed per second.
    float speed = 1.5f;

    void FixedUpdate() override;

    template <class B>
    static void Describe(B& t) {
        t.field("Car", &CarCamera::Car);
        t.field("Target", &CarCamera::Target);
        t.field("speed", &CarCamera::speed);
    }
};
