#pragma once
#include <utility>

#include "engine/scene/Reflection.h"

namespace bw {

// The joints of a character body. Parts hang from one joint and turn with it; the procedural
// animation turns the joints.
enum class BodyBone {
    Root,
    Hips,
    Spine,
    Head,
    UpperArmL,
    LowerArmL,
    UpperArmR,
    LowerArmR,
    UpperLegL,
    LowerLegL,
    UpperLegR,
    LowerLegR,
    Count
};

template <>
struct EnumNames<BodyBone> {
    static constexpr std::pair<const char*, BodyBone> names[] = {
        {"root", BodyBone::Root},           {"hips", BodyBone::Hips},
        {"spine", BodyBone::Spine},         {"head", BodyBone::Head},
        {"upperArmL", BodyBone::UpperArmL}, {"lowerArmL", BodyBone::LowerArmL},
        {"upperArmR", BodyBone::UpperArmR}, {"lowerArmR", BodyBone::LowerArmR},
        {"upperLegL", BodyBone::UpperLegL}, {"lowerLegL", BodyBone::LowerLegL},
        {"upperLegR", BodyBone::UpperLegR}, {"lowerLegR", BodyBone::LowerLegR}};
};

}  // namespace bw
