/*
 * Turns the screen size into a root canvas's scale, size and transform. ScaleFor does the
 * arithmetic, and the canvas size and the driven transform both rest on its result. Parent walks
 * decide which canvas is the root, since nested ones leave their transforms alone.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UIService.h"

namespace bw {

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match, ScreenMatchMode mode) {
    // Zero, negative and non-finite sizes fall back to 1, which keeps the divisions and logarithms
    // here finite and lets size() divide by the result.
    auto usable = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!usable(screen.x) || !usable(screen.y) || !usable(reference.x) || !usable(reference.y))
        return 1.0f;
    if (mode == ScreenMatchMode::Expand)
        return std::min(screen.x / reference.x, screen.y / reference.y);
    if (!std::isfinite(match)) match = 0.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    // Blending logarithms gives a geometric mean: 2560x720 against 1280x720 has ratios 2 and 1,
    // logs 1 and 0, so match 0.5 yields 2^0.5, about 1.41.
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    return std::exp2(logW + (logH - logW) * match);
}

float Canvas::scaleFactor() const {
    return ScaleFor(UIService::ScreenSize(), referenceResolution, matchWidthOrHeight,
                    screenMatchMode);
}

glm::vec2 Canvas::size() const {
    return UIService::ScreenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    for (SceneObject* p = gameObject() ? gameObject()->parent() : nullptr; p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvasOf(const SceneObject* obj) {
    Canvas* found = nullptr;
    // The walk goes on after a hit, so the outermost canvas wins.
    for (const SceneObject* o = obj; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

void Canvas::Sync() {
    if (!gameObject() || !isRootCanvas()) return;
    Transform& t = transform();
    glm::vec2 screen = UIService::ScreenSize();
    float s = scaleFactor();
    glm::vec3 pos(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
    glm::vec3 scale(s, s, 1.0f);
    glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    if (t.localPosition() != pos || t.localScale() != scale || t.localRotation() != identity) {
        t.setLocalPosition(pos);
        t.setLocalScale(scale);
        t.setLocalRotation(identity);
    }
}

BW_REGISTER_COMPONENT(Canvas)

}  // namespace bw
