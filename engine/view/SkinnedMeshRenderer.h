#pragma once
#include <memory>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "engine/view/BodyPart.h"
#include "engine/view/BodySlots.h"
#include "engine/view/Material.h"
#include "engine/view/MotionBinding.h"

namespace bw {

// A character body: solids hung from the joints of a small skeleton, each drawn with one of
// the renderer's material slots, and posed every frame from its animation controller's flags
// and triggers through `motions`. The body stands on its object's origin and faces +Z.
//
// With `standardBody` the renderer builds a person `height` units tall whose regions use the
// slots in `slots`; `parts` are added to it (a hat, a bag), or are the whole body without it.
// The materials are this renderer's own: changing a slot's main texture changes this body only.
class SkinnedMeshRenderer : public Component {
public:
    std::vector<Material> materials;
    bool standardBody = true;
    float height = 1.75f;
    BodySlots slots;
    HairStyle hairStyle = HairStyle::Short;
    bool skirt = false;
    std::vector<BodyPart> parts;
    // Null: the controller on this object or the nearest one above it.
    Ref<AnimationController> animator;
    std::vector<MotionBinding> motions;

    // Null for a slot the renderer does not have.
    Material* material(int slot);
    const Material* material(int slot) const;
    // The dress choice: false with one error line for a slot the renderer does not have.
    bool SetMainTexture(int slot, std::shared_ptr<Sprite> texture);

    // The standard person, 1.75 units tall, drawn with `slots`.
    static std::vector<BodyPart> StandardParts(const BodySlots& slots, HairStyle hair, bool skirt);
    // Where each joint sits at rest on the standard skeleton (1.75 units tall), and which
    // joint it hangs from (Root hangs from nothing).
    static glm::vec3 RestJoint(BodyBone bone);
    static BodyBone ParentBone(BodyBone bone);

    // The animation controller this body follows; null when there is none.
    AnimationController* FindAnimator() const;

    template <class B>
    static void Describe(B& t) {
        t.field("materials", &SkinnedMeshRenderer::materials);
        t.field("standardBody", &SkinnedMeshRenderer::standardBody);
        t.field("height", &SkinnedMeshRenderer::height);
        t.field("slots", &SkinnedMeshRenderer::slots);
        t.field("hairStyle", &SkinnedMeshRenderer::hairStyle);
        t.field("skirt", &SkinnedMeshRenderer::skirt);
        t.field("parts", &SkinnedMeshRenderer::parts);
        t.field("animator", &SkinnedMeshRenderer::animator);
        t.field("motions", &SkinnedMeshRenderer::motions);
    }
};

}  // namespace bw
