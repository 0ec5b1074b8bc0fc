#include "engine/view/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace bw {

Material* SkinnedMeshRenderer::material(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= materials.size()) return nullptr;
    return &materials[static_cast<size_t>(slot)];
}

const Material* SkinnedMeshRenderer::material(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= materials.size()) return nullptr;
    return &materials[static_cast<size_t>(slot)];
}

bool SkinnedMeshRenderer::SetMainTexture(int slot, std::shared_ptr<Sprite> texture) {
    Material* m = material(slot);
    if (!m) {
        Log::Error("SkinnedMeshRenderer " + (gameObject() ? gameObject()->path() : std::string()) +
                   ": no material slot " + std::to_string(slot));
        return false;
    }
    m->mainTexture = std::move(texture);
    return true;
}

std::vector<BodyPart> SkinnedMeshRenderer::BuildParts() const {
    std::vector<BodyPart> out;
    if (standardBody) out = StandardParts(slots, hairStyle, skirt);
    out.insert(out.end(), parts.begin(), parts.end());
    return out;
}

glm::vec3 SkinnedMeshRenderer::RestJoint(BodyBone bone) {
    switch (bone) {
        case BodyBone::Root:
            return {0.0f, 0.0f, 0.0f};
        case BodyBone::Hips:
            return {0.0f, 0.95f, 0.0f};
        case BodyBone::Spine:
            return {0.0f, 1.0f, 0.0f};
        case BodyBone::Head:
            return {0.0f, 1.5f, 0.0f};
        case BodyBone::UpperArmL:
            return {-0.22f, 1.44f, 0.0f};
        case BodyBone::LowerArmL:
            return {-0.24f, 1.16f, 0.0f};
        case BodyBone::UpperArmR:
            return {0.22f, 1.44f, 0.0f};
        case BodyBone::LowerArmR:
            return {0.24f, 1.16f, 0.0f};
        case BodyBone::UpperLegL:
            return {-0.1f, 0.92f, 0.0f};
        case BodyBone::LowerLegL:
            return {-0.1f, 0.5f, 0.0f};
        case BodyBone::UpperLegR:
            return {0.1f, 0.92f, 0.0f};
        case BodyBone::LowerLegR:
            return {0.1f, 0.5f, 0.0f};
        case BodyBone::Count:
            break;
    }
    return {0.0f, 0.0f, 0.0f};
}

BodyBone SkinnedMeshRenderer::ParentBone(BodyBone bone) {
    switch (bone) {
        case BodyBone::Hips:
            return BodyBone::Root;
        case BodyBone::Spine:
            return BodyBone::Hips;
        case BodyBone::Head:
        case BodyBone::UpperArmL:
        case BodyBone::UpperArmR:
            return BodyBone::Spine;
        case BodyBone::LowerArmL:
            return BodyBone::UpperArmL;
        case BodyBone::LowerArmR:
            return BodyBone::UpperArmR;
        case BodyBone::UpperLegL:
        case BodyBone::UpperLegR:
            return BodyBone::Hips;
        case BodyBone::LowerLegL:
            return BodyBone::UpperLegL;
        case BodyBone::LowerLegR:
            return BodyBone::UpperLegR;
        default:
            return BodyBone::Count;
    }
}

std::vector<BodyPart> SkinnedMeshRenderer::StandardParts(const BodySlots& s, HairStyle hair,
                                                         bool skirt) {
    using B = BodyBone;
    using S = MeshShape;
    std::vector<BodyPart> p = {
        {"pelvis", B::Hips, S::Capsule, {0.0f, 0.0f, 0.0f}, {0.33f, 0.2f, 0.21f}, {}, s.bottom},
        {"torso", B::Spine, S::Capsule, {0.0f, 0.24f, 0.0f}, {0.38f, 0.56f, 0.23f}, {}, s.top},
        {"neck", B::Head, S::Cylinder, {0.0f, 0.02f, 0.0f}, {0.1f, 0.1f, 0.1f}, {}, s.skin},
        {"head", B::Head, S::Sphere, {0.0f, 0.18f, 0.01f}, {0.25f, 0.29f, 0.26f}, {}, s.skin},
        {"eyeL", B::Head, S::Sphere, {-0.045f, 0.2f, 0.128f}, {0.035f, 0.04f, 0.02f}, {}, -1},
        {"eyeR", B::Head, S::Sphere, {0.045f, 0.2f, 0.128f}, {0.035f, 0.04f, 0.02f}, {}, -1},
        {"nose", B::Head, S::Sphere, {0.0f, 0.16f, 0.138f}, {0.035f, 0.045f, 0.035f}, {}, s.skin},
        {"upperArmL",
         B::UpperArmL,
         S::Capsule,
         {0.0f, -0.14f, 0.0f},
         {0.1f, 0.32f, 0.1f},
         {},
         s.top},
        {"lowerArmL",
         B::LowerArmL,
         S::Capsule,
         {0.0f, -0.13f, 0.0f},
         {0.08f, 0.28f, 0.08f},
         {},
         s.skin},
        {"handL", B::LowerArmL, S::Sphere, {0.0f, -0.3f, 0.0f}, {0.08f, 0.11f, 0.06f}, {}, s.skin},
        {"upperArmR",
         B::UpperArmR,
         S::Capsule,
         {0.0f, -0.14f, 0.0f},
         {0.1f, 0.32f, 0.1f},
         {},
         s.top},
        {"lowerArmR",
         B::LowerArmR,
         S::Capsule,
         {0.0f, -0.13f, 0.0f},
         {0.08f, 0.28f, 0.08f},
         {},
         s.skin},
        {"handR", B::LowerArmR, S::Sphere, {0.0f, -0.3f, 0.0f}, {0.08f, 0.11f, 0.06f}, {}, s.skin},
    };
    int legs = skirt ? s.skin : s.bottom;
    for (int side = 0; side < 2; ++side) {
        bool left = side == 0;
        B upper = left ? B::UpperLegL : B::UpperLegR;
        B lower = left ? B::LowerLegL : B::LowerLegR;
        std::string n = left ? "L" : "R";
        p.push_back({"upperLeg" + n,
                     upper,
                     S::Capsule,
                     {0.0f, -0.21f, 0.0f},
                     {0.15f, 0.48f, 0.15f},
                     {},
                     legs});
        p.push_back({"lowerLeg" + n,
                     lower,
                     S::Capsule,
                     {0.0f, -0.22f, 0.0f},
                     {0.11f, 0.46f, 0.11f},
                     {},
                     legs});
        p.push_back(
            {"shoe" + n, lower, S::Box, {0.0f, -0.46f, 0.04f}, {0.11f, 0.08f, 0.23f}, {}, s.shoes});
    }
    if (skirt)
        p.push_back(
            {"skirt", B::Hips, S::Cone, {0.0f, -0.2f, 0.0f}, {0.56f, 0.5f, 0.42f}, {}, s.bottom});
    switch (hair) {
        case HairStyle::None:
            break;
        case HairStyle::Short:
            p.push_back({"hair",
                         B::Head,
                         S::Sphere,
                         {0.0f, 0.235f, -0.005f},
                         {0.27f, 0.22f, 0.285f},
                         {},
                         s.hair});
            break;
        case HairStyle::Long:
            p.push_back({"hair",
                         B::Head,
                         S::Sphere,
                         {0.0f, 0.235f, -0.005f},
                         {0.275f, 0.22f, 0.29f},
                         {},
                         s.hair});
            p.push_back({"hairBack",
                         B::Head,
                         S::Box,
                         {0.0f, 0.07f, -0.1f},
                         {0.26f, 0.36f, 0.07f},
                         {},
                         s.hair});
            break;
        case HairStyle::Bun:
            p.push_back({"hair",
                         B::Head,
                         S::Sphere,
                         {0.0f, 0.235f, -0.005f},
                         {0.27f, 0.22f, 0.285f},
                         {},
                         s.hair});
            p.push_back({"bun",
                         B::Head,
                         S::Sphere,
                         {0.0f, 0.32f, -0.12f},
                         {0.13f, 0.13f, 0.13f},
                         {},
                         s.hair});
            break;
    }
    return p;
}

AnimationController* SkinnedMeshRenderer::FindAnimator() const {
    if (AnimationController* a = animator.get()) return a;
    return gameObject() ? gameObject()->GetComponentInParent<AnimationController>() : nullptr;
}

BW_REGISTER_COMPONENT(SkinnedMeshRenderer)

}  // namespace bw
