/*
 * Projects a 3D box to a screen rectangle and raises a UI icon that would cover it. LateUpdate
 * gathers the icon's size, its position and the rectangle; ClearY does the arithmetic alone. No
 * lift is remembered, so each frame starts from wherever the icon was last placed.
 */
#include "world/TargetPinClearance.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/ui/UIImage.h"
#include "engine/view/Camera.h"

float TargetPinClearance::ClearY(glm::vec2 pin, glm::vec2 half, float below, glm::vec4 avoid,
                                 float screenHeight) {
    // The pin with its label: from `below` under its foot to its top.
    const float left = pin.x - half.x, right = pin.x + half.x;
    const float bottom = pin.y - half.y - below, top = pin.y + half.y;
    // Strict comparisons: rectangles that only share an edge do not overlap, so a lifted pin
    // counts as clear.
    const bool overlaps = right > avoid.x && left < avoid.z && top > avoid.y && bottom < avoid.w;
    if (!overlaps) return pin.y;
    // With the box top at 300, below 60 and half height 20, the centre becomes 380 and the label's
    // foot rests at 300.
    const float lifted = avoid.w + below + half.y;
    return lifted + half.y <= screenHeight ? lifted : pin.y;
}

void TargetPinClearance::LateUpdate() {
    bw::Camera* cam = bw::Camera::main();
    if (!cam || !Icon || !Avoid || !Icon->activeInHierarchy() || !Avoid->activeInHierarchy())
        return;
    const bw::UIImage* image = Icon->GetComponent<bw::UIImage>();
    if (!image) return;
    const bw::UIRect r = image->pixelAdjustedRect();
    // The car's box on screen; a corner behind the camera means it fills the view: leave it.
    glm::vec4 box(1e30f, 1e30f, -1e30f, -1e30f);
    const bw::Transform& t = Avoid->transform();
    // The bits of k pick the signs: 5 gives (+1, -1, +1).
    for (int k = 0; k < 8; ++k) {
        glm::vec3 corner(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
        glm::vec3 s = cam->WorldToScreenPoint(t.TransformPoint(center + corner * halfExtents));
        if (s.z <= 0.0f) return;
        box = glm::vec4(std::min(box.x, s.x), std::min(box.y, s.y), std::max(box.z, s.x),
                        std::max(box.w, s.y));
    }
    glm::vec3 p = Icon->transform().position();
    float y = ClearY({p.x, p.y}, {r.width / 2.0f, r.height / 2.0f}, below, box,
                     static_cast<float>(bw::Screen::height()));
    // Exact comparison works because ClearY returns pin.y itself when nothing moves.
    if (y != p.y) Icon->transform().setPosition({p.x, y, p.z});
}

BW_REGISTER_COMPONENT(TargetPinClearance)
