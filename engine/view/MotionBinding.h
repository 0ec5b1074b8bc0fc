#pragma once
#include <string>
#include <utility>

#include "engine/scene/Reflection.h"

namespace bw {

// The procedural moves a character body can show.
enum class Motion { Idle, Walk, Run, Jump, PickUp, Sit, ArmsUp, Swing, Cycle, Wave };

template <>
struct EnumNames<Motion> {
    static constexpr std::pair<const char*, Motion> names[] = {
        {"idle", Motion::Idle},     {"walk", Motion::Walk},     {"run", Motion::Run},
        {"jump", Motion::Jump},     {"pickUp", Motion::PickUp}, {"sit", Motion::Sit},
        {"armsUp", Motion::ArmsUp}, {"swing", Motion::Swing},   {"cycle", Motion::Cycle},
        {"wave", Motion::Wave}};
};

// Which animation-controller parameter shows which move. With `flag`, the move plays while
// that bool is true; with `trigger`, each firing plays it once for `duration` seconds (a
// duration of 0 keeps it until another move takes over).
struct MotionBinding {
    std::string flag;
    std::string trigger;
    Motion motion = Motion::Idle;
    float duration = 1.0f;

    template <class B>
    static void Describe(B& t) {
        t.field("flag", &MotionBinding::flag);
        t.field("trigger", &MotionBinding::trigger);
        t.field("motion", &MotionBinding::motion);
        t.field("duration", &MotionBinding::duration);
    }
};

}  // namespace bw
