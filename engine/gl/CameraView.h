#pragma once
#include <glm/glm.hpp>

#include "engine/gl/RenderView.h"

namespace bw {

class Engine;

// The view of the camera that renders: the scene's main camera (the first enabled one tagged
// MainCamera, else the first enabled one). A cut-scene shows through it by moving it, or by
// enabling its own camera while the main one is off.
class CameraView {
public:
    // False when no camera is active.
    static bool Find(Engine& engine, glm::ivec2 framebuffer, RenderView& out);
};

}  // namespace bw
