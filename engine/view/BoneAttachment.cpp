/*
 * Finds the body to follow afresh on each call, so a character's switched look is picked up
 * without any notice.
 */
#include "engine/view/BoneAttachment.h"

#include "engine/core/SceneObject.h"
#include "engine/view/SkinnedMeshRenderer.h"

namespace bw {

SkinnedMeshRenderer* BoneAttachment::FindBody() const {
    // An assigned body wins even while disabled; the enabled and active tests apply only to the
    // sibling search.
    if (SkinnedMeshRenderer* b = body.get()) return b;
    SceneObject* parent = gameObject()->parent();
    if (!parent) return nullptr;
    for (const auto& sibling : parent->children()) {
        if (sibling.get() == gameObject() || !sibling->activeSelf()) continue;
        for (const auto& comp : sibling->components())
            if (auto* b = dynamic_cast<SkinnedMeshRenderer*>(comp.get()); b && b->enabled())
                return b;
    }
    return nullptr;
}

BW_REGISTER_COMPONENT(BoneAttachment)

}  // namespace bw
