#pragma once
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

namespace bw {
class NavMeshAgent;
}

// A student who walks from waypoint to waypoint once a task has switched her on: every
// collision of her collider sends her on to the next one, and after the last she idles.
class AI1 : public bw::Component {
public:
    // The walker the tasks talk to (the last one created).
    static bw::Ref<AI1> instance;

    bool Active = false;
    std::vector<bw::Ref<bw::SceneObject>> Waypoints;
    bw::Ref<bw::NavMeshAgent> girl;
    bw::Ref<bw::AnimationController> girlanim;

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const bw::Collision& collision) override;

    // Index of the next waypoint.
    int next() const { return i; }

    template <class B>
    static void Describe(B& t) {
        t.field("Active", &AI1::Active);
        t.field("Waypoints", &AI1::Waypoints);
        t.field("girl", &AI1::girl);
        t.field("girlanim", &AI1::girlanim);
    }

private:
    int i = 0;
};
