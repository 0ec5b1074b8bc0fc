/*
 * Turns the flags and triggers of a body's animation controller into a pose computed from
 * formulas, without stored clips. Update works out since when each binding has held, picks the
 * latest, asks PoseOf for that move's pose and blends it with the last pose returned. BoneMatrices
 * is a separate step that turns a pose into joint transforms. The state kept per body lives in a
 * map keyed by address, so each entry also holds a Ref that tells whether the address still means
 * the same body.
 */
#include "engine/anim/CharacterAnimator.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/AnimationController.h"
#include "engine/core/Transform.h"
#include "engine/view/SkinnedMeshRenderer.h"

namespace bw {
namespace {

constexpr float kTwoPi = glm::two_pi<float>();

// Positive X turns lift a hanging limb backwards; negative ones swing it forwards.
BodyPose Walk(float t, float cadence, float legSwing, float armSwing, float elbow, float lean,
              float bob) {
    BodyPose p;
    // `cadence` is in full left-right cycles per second; all the joints share this phase, which
    // keeps arms and legs in step.
    float w = kTwoPi * cadence * t;
    float s = std::sin(w), c = std::cos(w);
    p[BodyBone::UpperLegL].x = -legSwing * s;
    p[BodyBone::UpperLegR].x = legSwing * s;
    // The knee bends while the cosine is positive, which is when the left thigh swings forwards;
    // the right knee uses the other half of the cycle. At a leg swing of 26 the knee goes from 8
    // to 8 + 23.4 = 31.4 degrees.
    p[BodyBone::LowerLegL].x = 8.0f + legSwing * 0.9f * std::max(0.0f, c);
    p[BodyBone::LowerLegR].x = 8.0f + legSwing * 0.9f * std::max(0.0f, -c);
    // Each arm swings against the leg on its own side.
    p[BodyBone::UpperArmL].x = armSwing * s;
    p[BodyBone::UpperArmR].x = -armSwing * s;
    p[BodyBone::UpperArmL].z = -6.0f;
    p[BodyBone::UpperArmR].z = 6.0f;
    p[BodyBone::LowerArmL].x = -elbow;
    p[BodyBone::LowerArmR].x = -elbow;
    p[BodyBone::Spine].x = lean;
    p[BodyBone::Spine].y = 4.0f * s;
    p[BodyBone::Head].x = -lean * 0.5f;
    // The absolute sine lifts the body twice per cycle, once per step. Subtracting half centres
    // it: a bob of 0.03 moves between -0.015 and 0.015.
    p.rootOffset.y = bob * std::abs(s) - bob * 0.5f;
    return p;
}

// 0 → 1 → 0 over a one-shot move.
float Arc(double t, double duration) {
    // A duration of zero or less is paced as one second, which also avoids a division by zero.
    // Past the end `u` stays at 1, so the result stays at about 0 and the pose remains neutral.
    double d = duration > 0.0 ? duration : 1.0;
    double u = std::clamp(t / d, 0.0, 1.0);
    return static_cast<float>(std::sin(u * glm::pi<double>()));
}

}  // namespace

BodyPose CharacterAnimator::PoseOf(Motion motion, double time, double duration) {
    const auto t = static_cast<float>(time);
    // Joints a move does not mention keep a zero turn, so each case sets only what differs from
    // the rest pose.
    BodyPose p;
    switch (motion) {
        case Motion::Idle: {
            float b = std::sin(kTwoPi * 0.3f * t);
            p[BodyBone::Spine].x = 1.5f * b;
            p[BodyBone::Head].x = -1.0f * b;
            p[BodyBone::UpperArmL].z = -5.0f - 1.5f * b;
            p[BodyBone::UpperArmR].z = 5.0f + 1.5f * b;
            p[BodyBone::LowerArmL].x = -8.0f;
            p[BodyBone::LowerArmR].x = -8.0f;
            break;
        }
        case Motion::Walk:
            p = Walk(t, 0.9f, 26.0f, 20.0f, 15.0f, 2.0f, 0.03f);
            break;
        case Motion::Run:
            p = Walk(t, 1.4f, 45.0f, 40.0f, 80.0f, 12.0f, 0.07f);
            break;
        case Motion::Jump: {
            float a = Arc(time, duration);
            p[BodyBone::UpperLegL].x = p[BodyBone::UpperLegR].x = -45.0f * a;
            p[BodyBone::LowerLegL].x = p[BodyBone::LowerLegR].x = 80.0f * a;
            p[BodyBone::UpperArmL].x = p[BodyBone::UpperArmR].x = -150.0f * a;
            p[BodyBone::UpperArmL].z = -15.0f * a;
            p[BodyBone::UpperArmR].z = 15.0f * a;
            p[BodyBone::Spine].x = 8.0f * a;
            break;
        }
        case Motion::PickUp: {
            float a = Arc(time, duration);
            p[BodyBone::Spine].x = 45.0f * a;
            p[BodyBone::Head].x = -15.0f * a;
            p[BodyBone::UpperLegL].x = p[BodyBone::UpperLegR].x = -50.0f * a;
            p[BodyBone::LowerLegL].x = p[BodyBone::LowerLegR].x = 80.0f * a;
            p[BodyBone::UpperArmR].x = -75.0f * a;
            p[BodyBone::UpperArmL].x = -40.0f * a;
            p[BodyBone::LowerArmR].x = -20.0f * a;
            p.rootOffset.y = -0.2f * a;
            break;
        }
        case Motion::Sit: {
            p[BodyBone::UpperLegL].x = p[BodyBone::UpperLegR].x = -90.0f;
            p[BodyBone::LowerLegL].x = p[BodyBone::LowerLegR].x = 90.0f;
            p[BodyBone::UpperArmL].x = p[BodyBone::UpperArmR].x = -35.0f;
            p[BodyBone::LowerArmL].x = p[BodyBone::LowerArmR].x = -45.0f;
            p[BodyBone::Spine].x = -4.0f + 1.0f * std::sin(kTwoPi * 0.3f * t);
            p.rootOffset = {0.0f, -0.45f, -0.05f};
            break;
        }
        case Motion::ArmsUp: {
            // The arms sweep between 25 and 165 degrees while the legs, on the same phase, open
            // from 0 to 12.
            float a = 95.0f + 70.0f * std::sin(kTwoPi * 0.8f * t);
            p[BodyBone::UpperArmL].z = -a;
            p[BodyBone::UpperArmR].z = a;
            float legs = 6.0f + 6.0f * std::sin(kTwoPi * 0.8f * t);
            p[BodyBone::UpperLegL].z = -legs;
            p[BodyBone::UpperLegR].z = legs;
            break;
        }
        case Motion::Swing: {
            float s = std::sin(kTwoPi * 0.6f * t);
            p[BodyBone::Spine].y = 35.0f * s;
            p[BodyBone::UpperArmL].x = p[BodyBone::UpperArmR].x = -85.0f;
            p[BodyBone::UpperArmL].z = -10.0f;
            p[BodyBone::UpperArmR].z = 10.0f;
            p[BodyBone::Head].y = -15.0f * s;
            break;
        }
        case Motion::Cycle: {
            float s = std::sin(kTwoPi * 1.0f * t);
            // Each leg uses one half of the sine and stays straight in the other, so the knees
            // rise in turn.
            p[BodyBone::UpperLegL].x = -70.0f * std::max(0.0f, s);
            p[BodyBone::LowerLegL].x = 85.0f * std::max(0.0f, s);
            p[BodyBone::UpperLegR].x = -70.0f * std::max(0.0f, -s);
            p[BodyBone::LowerLegR].x = 85.0f * std::max(0.0f, -s);
            p[BodyBone::UpperArmL].x = 30.0f * s;
            p[BodyBone::UpperArmR].x = -30.0f * s;
            p[BodyBone::LowerArmL].x = p[BodyBone::LowerArmR].x = -80.0f;
            p.rootOffset.y = 0.04f * std::abs(s);
            break;
        }
        case Motion::Wave: {
            p[BodyBone::UpperArmR].z = 150.0f;
            p[BodyBone::LowerArmR].z = 25.0f * std::sin(kTwoPi * 1.5f * t);
            p[BodyBone::UpperArmL].z = -5.0f;
            break;
        }
    }
    return p;
}

std::array<glm::mat4, BodyPose::kBones> CharacterAnimator::BoneMatrices(const BodyPose& pose) {
    std::array<glm::mat4, BodyPose::kBones> m{};
    // Parents come before their children in the bone order.
    for (size_t i = 0; i < BodyPose::kBones; ++i) {
        auto bone = static_cast<BodyBone>(i);
        BodyBone parent = SkinnedMeshRenderer::ParentBone(bone);
        glm::vec3 joint = SkinnedMeshRenderer::RestJoint(bone);
        glm::mat4 base;
        // `Count` stands for "no parent". Only such a bone takes the root offset; the others
        // inherit it through their parent's matrix.
        if (parent == BodyBone::Count) {
            base = glm::translate(glm::mat4(1.0f), joint + pose.rootOffset);
        } else {
            // Rest joints are given in body space, so the parent's is subtracted to get an offset
            // in the parent's own frame. The parent's matrix then carries its turn down the chain.
            glm::vec3 offset = joint - SkinnedMeshRenderer::RestJoint(parent);
            base = m[static_cast<size_t>(parent)] * glm::translate(glm::mat4(1.0f), offset);
        }
        // The turn is applied after the move to the joint, so the bone rotates about its own joint
        // and not about the body's origin.
        m[i] = base * glm::mat4_cast(Transform::FromEuler(pose.rotation[i]));
    }
    return m;
}

BodyPose CharacterAnimator::Update(const SkinnedMeshRenderer& body, double now) {
    State& s = states_[&body];
    // Without this reset the new body would inherit firing counts and a blend pose from the old
    // one. A newly created entry passes through here too, which changes nothing.
    if (s.body.get() != &body) s = State{};  // a new body at an old address
    s.body = const_cast<SkinnedMeshRenderer*>(&body);
    AnimationController* anim = body.FindAnimator();
    // Bindings are matched to `motions` by index, so reordering that list at run time would give a
    // move another one's history.
    s.bindings.resize(body.motions.size());

    int chosen = -1;
    for (size_t i = 0; i < body.motions.size(); ++i) {
        const MotionBinding& mb = body.motions[i];
        Binding& b = s.bindings[i];
        if (!mb.flag.empty()) {
            bool on = anim && anim->GetBool(mb.flag);
            // A flag already on at the first Update counts as having held since 0. All such flags
            // tie, so list order decides, and a move that starts later wins over them.
            if (on && !b.on) b.since = s.initialised ? now : 0.0;
            if (!on) b.since = -1.0;
            b.on = on;
        } else if (!mb.trigger.empty()) {
            int fired = anim ? anim->TriggerCount(mb.trigger) : 0;
            // Firings from before the first Update are only recorded, so a body seen for the first
            // time does not play old one-shots. Several firings between two updates start the move
            // once.
            if (fired > b.fired && s.initialised) b.since = now;
            b.fired = fired;
            // With a duration of 0 the binding never expires; a later start hides it, and it can
            // show again when that one ends.
            if (b.since >= 0.0 && mb.duration > 0.0f && now - b.since >= mb.duration)
                b.since = -1.0;
        }
        // The strict comparison keeps the earlier entry on a tie: with starts of 0, 3.2 and 3.2,
        // index 1 is chosen.
        if (b.since >= 0.0 &&
            (chosen < 0 || b.since > s.bindings[static_cast<size_t>(chosen)].since))
            chosen = static_cast<int>(i);
    }
    s.initialised = true;

    Motion motion = Motion::Idle;
    double start = 0.0, duration = 0.0;
    if (chosen >= 0) {
        motion = body.motions[static_cast<size_t>(chosen)].motion;
        start = s.bindings[static_cast<size_t>(chosen)].since;
        duration = body.motions[static_cast<size_t>(chosen)].duration;
    }
    // A changed start time means the same move fired again, so it restarts with a blend. The test
    // needs `chosen`: when idle, `start` is 0 but `motionStart` is the time idling began, and
    // comparing them would restart the idle every frame.
    if (motion != s.motion || (chosen >= 0 && start != s.motionStart)) {
        // Blending starts from the pose last returned, even one halfway through another blend, so
        // an interrupted change does not jump.
        s.from = s.last;
        s.blendStart = now;
        s.motion = motion;
        s.motionStart = chosen >= 0 ? start : now;
        s.motionDuration = duration;
    }
    BodyPose target = PoseOf(s.motion, now - s.motionStart, s.motionDuration);
    if (s.blendStart >= 0.0 && now - s.blendStart < kBlendTime) {
        // For example, 0.05 s into the 0.2 s blend gives a weight of 0.25. The new move already
        // runs during the blend.
        auto w = static_cast<float>((now - s.blendStart) / kBlendTime);
        target = BodyPose::Blend(s.from, target, w);
    } else {
        s.blendStart = -1.0;
    }
    // Must store the blended pose, not the raw target, because the next change of move starts from
    // it.
    s.last = target;
    return target;
}

Motion CharacterAnimator::CurrentMotion(const SkinnedMeshRenderer& body) const {
    // Looks up without inserting, and treats an entry left by another body at this address as
    // absent.
    auto it = states_.find(&body);
    return it == states_.end() || it->second.body.get() != &body ? Motion::Idle : it->second.motion;
}

void CharacterAnimator::Prune() {
    std::erase_if(states_, [](const auto& kv) { return !kv.second.body; });
}

}  // namespace bw
