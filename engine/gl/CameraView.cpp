/*
 * Fills a RenderView with the main camera's matrices, eye position and clear colour, or returns
 * false and leaves it untouched without one.
 */
#include "engine/gl/CameraView.h"

#include "engine/core/SceneObject.h"
#include "engine/view/Camera.h"

namespace bw {

bool CameraView::Find(Engine&, glm::ivec2, RenderView& out) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    out.view = cam->worldToCameraMatrix();
    out.projection = cam->projectionMatrix();
    out.eye = cam->transform().position();
    out.clearColor = cam->backgroundColor;
    return true;
}

}  // namespace bw
