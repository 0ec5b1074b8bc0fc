/*
 * Mixes two poses linearly, angle by angle; `t` is not clamped, so values outside 0..1
 * extrapolate.
 */
#include "engine/anim/BodyPose.h"

namespace bw {

BodyPose BodyPose::Blend(const BodyPose& a, const BodyPose& b, float t) {
    BodyPose out;
    for (size_t i = 0; i < kBones; ++i)
        out.rotation[i] = a.rotation[i] + (b.rotation[i] - a.rotation[i]) * t;
    out.rootOffset = a.rootOffset + (b.rootOffset - a.rootOffset) * t;
    return out;
}

}  // namespace bw
