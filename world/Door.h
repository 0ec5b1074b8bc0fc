#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

// A double door for the teacher: swings open fast when the player walks in, closes slowly
// when they walk out.
class Door : public bw::Component {
public:
    bw::Ref<bw::SceneObject> Door1;
    bw::Ref<bw::SceneObject> Door2;

    void OnTriggerEnter(bw::Collider& other) override;
    void OnTriggerExit(bw::Collider& other) override;

    template <class B>
    static void Describe(B& t) {
        t.field("Door1", &Door::Door1);
        t.field("Door2", &Door::Door2);
    }
};
