#pragma once
#include <glm/glm.hpp>

namespace bw {

// Where the 3D scene is seen from: the camera's world-to-eye and projection matrices (eye space
// the GL way, looking down -Z), its position, and the colour behind everything.
struct RenderView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace bw
