#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

// A timed door that opens for anything that enters and shuts itself five seconds later.
class Doorinside : public bw::Component {
public:
    // Opened and not yet shut; shared by every pending wait.
    bool trigger = false;
    bw::Ref<bw::SceneObject> Door;
    bw::Ref<bw::SceneObject> Door1;
    float openAngle = 90.0f;
    float openAngle1 = -90.0f;

    void OnTriggerEnter(bw::Collider& other) override;

    template <class B>
    static void Describe(B& t) {
        t.field("trigger", &Doorinside::trigger);
        t.field("Door", &Doorinside::Door);
        t.field("Door1", &Doorinside::Door1);
        t.field("openAngle", &Doorinside::openAngle);
        t.field("openAngle1", &Doorinside::openAngle1);
    }

private:
    bw::Routine wait();
};
