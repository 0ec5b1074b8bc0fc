#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "engine/view/MeshShape.h"
#include "engine/view/Model.h"

namespace bw {

// A solid drawn at its object's transform: the shape's unit solid scaled by `size` and moved
// by `center` (both in the object's local space, so a renderer can match a collider), lit by
// the scene's lights unless `unlit`. With a `model` the model is drawn instead of the shape, at
// its own size times `size`, its parts' colours tinted by `color`. A texture, or a colour whose
// alpha is below 1, with transparent pixels is blended over what is behind it.
class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    std::shared_ptr<const Model> model;
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    glm::vec4 color{1.0f};
    std::shared_ptr<Sprite> texture;
    glm::vec2 tiling{1.0f, 1.0f};
    bool unlit = false;
    // Floors and flat markings need not throw a shadow: leaving them out keeps the sun's pass
    // cheap. Unlit and see-through solids never do.
    bool castShadows = true;

    template <class B>
    static void Describe(B& t) {
        t.field("shape", &MeshRenderer::shape);
        t.field("model", &MeshRenderer::model);
        t.field("size", &MeshRenderer::size);
        t.field("center", &MeshRenderer::center);
        t.field("color", &MeshRenderer::color);
        t.field("texture", &MeshRenderer::texture);
        t.field("tiling", &MeshRenderer::tiling);
        t.field("unlit", &MeshRenderer::unlit);
        t.field("castShadows", &MeshRenderer::castShadows);
    }
};

}  // namespace bw
