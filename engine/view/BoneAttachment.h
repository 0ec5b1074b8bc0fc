#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/view/BodyBone.h"

namespace bw {

class SkinnedMeshRenderer;

// Shows its object, and what hangs under it, at a joint of a character body as the body is
// drawn: a carried item follows the hand through every step and swing. Only the picture moves;
// the object's own transform, which the game reads, stays where the scene puts it.
//
// `offset` is from the joint in body units at rest. With no `body`, the body is the first
// enabled one on an active sibling (the character the object belongs to, whichever look of it
// is shown).
class BoneAttachment : public Component {
public:
    BodyBone bone = BodyBone::LowerArmR;
    glm::vec3 offset{0.0f, -0.33f, 0.0f};
    Ref<SkinnedMeshRenderer> body;

    // The body this attachment follows now; null when there is none.
    SkinnedMeshRenderer* FindBody() const;

    template <class B>
    static void Describe(B& t) {
        t.field("bone", &BoneAttachment::bone);
        t.field("offset", &BoneAttachment::offset);
        t.field("body", &BoneAttachment::body);
    }
};

}  // namespace bw
