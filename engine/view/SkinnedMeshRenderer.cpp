#include "engine/view/SkinnedMeshRenderer.h"

#include <iterator>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace bw {

namespace {

using B = BodyBone;
using S = MeshShape;

// The standard skeleton (1.75 units tall) at rest, in BodyBone order: where each joint sits
// and the joint it hangs from (Count: none).
struct JointRow {
    glm::vec3 rest;
    BodyBone parent;
};
constexpr JointRow kSkeleton[] = {
    {{0.0f, 0.0f, 0.0f}, B::Count},         // Root
    {{0.0f, 0.95f, 0.0f}, B::Root},         // Hips
    {{0.0f, 1.0f, 0.0f}, B::Hips},          // Spine
    {{0.0f, 1.5f, 0.0f}, B::Spine},         // Head
    {{-0.22f, 1.44f, 0.0f}, B::Spine},      // UpperArmL
    {{-0.24f, 1.16f, 0.0f}, B::UpperArmL},  // LowerArmL
    {{0.22f, 1.44f, 0.0f}, B::Spine},       // UpperArmR
    {{0.24f, 1.16f, 0.0f}, B::UpperArmR},   // LowerArmR
    {{-0.1f, 0.92f, 0.0f}, B::Hips},        // UpperLegL
    {{-0.1f, 0.5f, 0.0f}, B::UpperLegL},    // LowerLegL
    {{0.1f, 0.92f, 0.0f}, B::Hips},         // UpperLegR
    {{0.1f, 0.5f, 0.0f}, B::UpperLegR},     // LowerLegR
};
static_assert(std::size(kSkeleton) == static_cast<size_t>(BodyBone::Count));

// Null for Count or a value outside the enum.
constexpr const JointRow* JointOf(BodyBone bone) {
    auto i = static_cast<size_t>(bone);
    return i < std::size(kSkeleton) ? &kSkeleton[i] : nullptr;
}

// Which of the body's slots a part of the standard body is drawn with. The legs show skin
// under a skirt and the bottom's colour without one; details use the built-in dark colour.
enum class Region { Skin, Hair, Top, Bottom, Shoes, Legs, Detail };

int SlotOf(Region r, const BodySlots& s, bool skirt) {
    switch (r) {
        case Region::Skin:
            return s.skin;
        case Region::Hair:
            return s.hair;
        case Region::Top:
            return s.top;
        case Region::Bottom:
            return s.bottom;
        case Region::Shoes:
            return s.shoes;
        case Region::Legs:
            return skirt ? s.skin : s.bottom;
        case Region::Detail:
            break;
    }
    return -1;
}

struct PartRow {
    const char* name;
    BodyBone bone;
    MeshShape shape;
    glm::vec3 center;
    glm::vec3 size;
    Region region;
};

// A part both sides have: named with L or R after `part.name`, hung from `part.bone` on the
// left and from `right` on the right.
struct LimbRow {
    PartRow part;
    BodyBone right;
};

struct HairRow {
    HairStyle style;
    PartRow part;
};

using R = Region;

// The standard person's parts in drawing order: trunk and head, both arms (left first), both
// legs, the skirt, then the hair of the chosen style.
constexpr PartRow kTrunk[] = {
    {"pelvis", B::Hips, S::Capsule, {0.0f, 0.0f, 0.0f}, {0.33f, 0.2f, 0.21f}, R::Bottom},
    {"torso", B::Spine, S::Capsule, {0.0f, 0.24f, 0.0f}, {0.38f, 0.56f, 0.23f}, R::Top},
    {"neck", B::Head, S::Cylinder, {0.0f, 0.02f, 0.0f}, {0.1f, 0.1f, 0.1f}, R::Skin},
    {"head", B::Head, S::Sphere, {0.0f, 0.18f, 0.01f}, {0.25f, 0.29f, 0.26f}, R::Skin},
    {"eyeL", B::Head, S::Sphere, {-0.045f, 0.2f, 0.128f}, {0.035f, 0.04f, 0.02f}, R::Detail},
    {"eyeR", B::Head, S::Sphere, {0.045f, 0.2f, 0.128f}, {0.035f, 0.04f, 0.02f}, R::Detail},
    {"nose", B::Head, S::Sphere, {0.0f, 0.16f, 0.138f}, {0.035f, 0.045f, 0.035f}, R::Skin},
};
constexpr LimbRow kArm[] = {
    {{"upperArm", B::UpperArmL, S::Capsule, {0.0f, -0.14f, 0.0f}, {0.1f, 0.32f, 0.1f}, R::Top},
     B::UpperArmR},
    {{"lowerArm", B::LowerArmL, S::Capsule, {0.0f, -0.13f, 0.0f}, {0.08f, 0.28f, 0.08f}, R::Skin},
     B::LowerArmR},
    {{"hand", B::LowerArmL, S::Sphere, {0.0f, -0.3f, 0.0f}, {0.08f, 0.11f, 0.06f}, R::Skin},
     B::LowerArmR},
};
constexpr LimbRow kLeg[] = {
    {{"upperLeg", B::UpperLegL, S::Capsule, {0.0f, -0.21f, 0.0f}, {0.15f, 0.48f, 0.15f}, R::Legs},
     B::UpperLegR},
    {{"lowerLeg", B::LowerLegL, S::Capsule, {0.0f, -0.22f, 0.0f}, {0.11f, 0.46f, 0.11f}, R::Legs},
     B::LowerLegR},
    {{"shoe", B::LowerLegL, S::Box, {0.0f, -0.46f, 0.04f}, {0.11f, 0.08f, 0.23f}, R::Shoes},
     B::LowerLegR},
};
constexpr PartRow kSkirt[] = {
    {"skirt", B::Hips, S::Cone, {0.0f, -0.2f, 0.0f}, {0.56f, 0.5f, 0.42f}, R::Bottom},
};
// Long hair sits a little wider than the short cap it grows from.
constexpr HairRow kHair[] = {
    {HairStyle::Short,
     {"hair", B::Head, S::Sphere, {0.0f, 0.235f, -0.005f}, {0.27f, 0.22f, 0.285f}, R::Hair}},
    {HairStyle::Long,
     {"hair", B::Head, S::Sphere, {0.0f, 0.235f, -0.005f}, {0.275f, 0.22f, 0.29f}, R::Hair}},
    {HairStyle::Long,
     {"hairBack", B::Head, S::Box, {0.0f, 0.07f, -0.1f}, {0.26f, 0.36f, 0.07f}, R::Hair}},
    {HairStyle::Bun,
     {"hair", B::Head, S::Sphere, {0.0f, 0.235f, -0.005f}, {0.27f, 0.22f, 0.285f}, R::Hair}},
    {HairStyle::Bun,
     {"bun", B::Head, S::Sphere, {0.0f, 0.32f, -0.12f}, {0.13f, 0.13f, 0.13f}, R::Hair}},
};

}  // namespace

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

glm::vec3 SkinnedMeshRenderer::RestJoint(BodyBone bone) {
    const JointRow* j = JointOf(bone);
    return j ? j->rest : glm::vec3(0.0f, 0.0f, 0.0f);
}

BodyBone SkinnedMeshRenderer::ParentBone(BodyBone bone) {
    const JointRow* j = JointOf(bone);
    return j ? j->parent : BodyBone::Count;
}

std::vector<BodyPart> SkinnedMeshRenderer::StandardParts(const BodySlots& s, HairStyle hair,
                                                         bool skirt) {
    std::vector<BodyPart> p;
    auto add = [&](const PartRow& row, std::string name, BodyBone bone) {
        int slot = SlotOf(row.region, s, skirt);
        p.push_back({std::move(name), bone, row.shape, row.center, row.size, {}, slot});
    };
    auto addAll = [&](std::span<const PartRow> rows) {
        for (const PartRow& row : rows)
            add(row, row.name, row.bone);
    };
    addAll(kTrunk);
    for (std::span<const LimbRow> limb : {std::span(kArm), std::span(kLeg)}) {
        for (const LimbRow& l : limb)
            add(l.part, std::string(l.part.name) + "L", l.part.bone);
        for (const LimbRow& l : limb)
            add(l.part, std::string(l.part.name) + "R", l.right);
    }
    if (skirt) addAll(kSkirt);
    for (const HairRow& h : kHair)
        if (h.style == hair) add(h.part, h.part.name, h.part.bone);
    return p;
}

AnimationController* SkinnedMeshRenderer::FindAnimator() const {
    if (AnimationController* a = animator.get()) return a;
    return gameObject() ? gameObject()->GetComponentInParent<AnimationController>() : nullptr;
}

BW_REGISTER_COMPONENT(SkinnedMeshRenderer)

}  // namespace bw
