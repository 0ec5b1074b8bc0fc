#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

// A double door for the teacher that swings the other way round, open and shut in a second.
class Door1 : public bw::Component {
public:
    bw::Ref<bw::SceneObject> Door11;
    bw::Ref<bw::SceneObject> Door2;

    void OnTriggerEnter(bw::Collider& other) override;
    void OnTriggerExit(bw::Collider& other) override;

    template <class B>
    static void Describe(B& t) {
        t.field("Door11", &Door1::Door11);
        t.field("Door2", &Door1::Door2);
    }
};
