#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/anim/BodyPose.h"
#include "engine/core/Ref.h"
#include "engine/view/MotionBinding.h"

namespace bw {

class SkinnedMeshRenderer;

// The procedural animation of character bodies. Each body shows the move of the most recent
// of its bindings that holds: a flag binding from the moment its flag turned true while it
// stays true, a trigger binding from its firing for its duration (0: until another move takes
// over). Equal start times go to the binding listed first. A change of move blends over a
// fifth of a second. Time is the scaled game clock, so a paused game freezes the bodies.
class CharacterAnimator {
public:
    static constexpr double kBlendTime = 0.2;

    // Advances `body` to `now` and returns the pose to draw.
    BodyPose Update(const SkinnedMeshRenderer& body, double now);
    // The move `body` shows after its last Update (Idle before the first).
    Motion CurrentMotion(const SkinnedMeshRenderer& body) const;

    // A move `t` seconds after it began; `duration` paces one-shot moves.
    static BodyPose PoseOf(Motion motion, double t, double duration);
    // Joint transforms (body units, rest skeleton 1.75 tall) for a pose.
    static std::array<glm::mat4, BodyPose::kBones> BoneMatrices(const BodyPose& pose);

    // Forgets bodies that are gone.
    void Prune();

private:
    struct Binding {
        bool on = false;
        int fired = 0;
        double since = -1.0;  // when it last began to hold; < 0: not holding
    };
    struct State {
        Ref<SkinnedMeshRenderer> body;
        std::vector<Binding> bindings;
        Motion motion = Motion::Idle;
        double motionStart = 0.0;
        double motionDuration = 0.0;
        BodyPose from;
        BodyPose last;
        double blendStart = -1.0;
        bool initialised = false;
    };
    std::unordered_map<const SkinnedMeshRenderer*, State> states_;
};

}  // namespace bw
