#pragma once
#include <string>

#include "engine/scene/Reflection.h"

namespace bw {

// A move of an animation controller's state machine from one state to another. It may fire
// when the controller is in `from` (empty: in any state other than `to`) and every condition
// it names holds: `trigger` is set (firing consumes it), the bool `flag` equals `value`, and
// the state has lasted `exitTime` seconds.
struct AnimationTransition {
    std::string from;
    std::string to;
    std::string trigger;
    std::string flag;
    bool value = true;
    float exitTime = 0.0f;

    template <class B>
    static void Describe(B& t) {
        t.field("from", &AnimationTransition::from);
        t.field("to", &AnimationTransition::to);
        t.field("trigger", &AnimationTransition::trigger);
        t.field("flag", &AnimationTransition::flag);
        t.field("value", &AnimationTransition::value);
        t.field("exitTime", &AnimationTransition::exitTime);
    }
};

}  // namespace bw
