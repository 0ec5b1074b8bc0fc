#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

// A timed door facing the other way: opens for anything that enters; five seconds later it
// shuts, or, if an earlier wait already shut it, swings open again.
class DoorOutside : public bw::Component {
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
        t.field("trigger", &DoorOutside::trigger);
        t.field("Door", &DoorOutside::Door);
        t.field("Door1", &DoorOutside::Door1);
        t.field("openAngle", &DoorOutside::openAngle);
        t.field("openAngle1", &DoorOutside::openAngle1);
    }

private:
    bw::Routine wait();
};
