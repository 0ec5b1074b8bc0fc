/*
 * Computes UI rectangles from anchors and maps them to screen pixels. Sizes come down recursively
 * from the parent's rectangle, starting at a root canvas, and matrices are multiplied along the
 * same parent chain. Before a matrix is read, the object's transform is reconciled with its
 * layout, so a move made through either one shows up in the other. Within a measuring scope, both
 * recursions share a per-thread cache.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIService.h"

namespace bw {
namespace {

// Null for a nested canvas as well, so that one is laid out by its RectTransform or its parent's
// rectangle.
Canvas* DrivingCanvas(const SceneObject* obj) {
    auto* c = obj->GetComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

UIRect CenteredRect(glm::vec2 size) {
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

// Bounds of a local rectangle taken to screen pixels (y up).
void ScreenBounds(const UIRect& r, const glm::mat4& m, glm::vec2& lo, glm::vec2& hi) {
    // All four corners are needed: under a rotation, any of them may become the lowest or highest
    // on an axis.
    const glm::vec2 corners[4] = {r.min(), {r.xMax(), r.yMin()}, {r.xMin(), r.yMax()}, r.max()};
    for (int i = 0; i < 4; ++i) {
        glm::vec2 p(m * glm::vec4(corners[i], 0.0f, 1.0f));
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
}

struct Measured {
    std::unordered_map<const SceneObject*, UIRect> rects;
    std::unordered_map<const SceneObject*, glm::mat4> toScreen;
};
// Null outside a MeasureScope, which makes the queries compute everything afresh.
thread_local Measured* t_measured = nullptr;

UIRect LocalRectUncached(SceneObject* obj) {
    if (Canvas* c = DrivingCanvas(obj)) return CenteredRect(c->size());
    // rect() asks LocalRectOf for the parent, so one query also fills the cache for the ancestors
    // it passes through.
    if (auto* rt = obj->GetComponent<RectTransform>()) return rt->rect();
    return obj->parent() ? RectTransform::LocalRectOf(obj->parent()) : UIRect{};
}

}  // namespace

// Only the outermost scope creates and deletes the cache; nested scopes share it and leave it in
// place when they end.
RectTransform::MeasureScope::MeasureScope() : outer_(t_measured == nullptr) {
    if (outer_) t_measured = new Measured;
}

RectTransform::MeasureScope::~MeasureScope() {
    if (!outer_) return;
    delete t_measured;
    t_measured = nullptr;
}

UIRect RectTransform::LocalRectOf(SceneObject* obj) {
    if (!obj) return {};
    if (!t_measured) return LocalRectUncached(obj);
    if (auto it = t_measured->rects.find(obj); it != t_measured->rects.end()) return it->second;
    UIRect r = LocalRectUncached(obj);
    t_measured->rects.emplace(obj, r);
    return r;
}

glm::mat4 RectTransform::LocalToScreenOf(SceneObject* obj) {
    if (!obj) return glm::mat4(1.0f);
    if (t_measured)
        if (auto it = t_measured->toScreen.find(obj); it != t_measured->toScreen.end())
            return it->second;
    glm::mat4 m;
    if (Canvas* c = DrivingCanvas(obj)) {
        c->Sync();
        glm::vec2 screen = UIService::ScreenSize();
        float s = c->scaleFactor();
        // Built from the screen size and scale alone, so the recursion stops here and objects
        // above a root canvas have no effect.
        m = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(screen * 0.5f, 0.0f)),
                       glm::vec3(s, s, 1.0f));
    } else {
        // Must come before localMatrix() is read, or the matrix would hold the position from
        // before the latest layout change.
        if (auto* rt = obj->GetComponent<RectTransform>()) rt->SyncSelf();
        glm::mat4 local = obj->transform().localMatrix();
        m = obj->parent() ? LocalToScreenOf(obj->parent()) * local : local;
    }
    if (t_measured) t_measured->toScreen.emplace(obj, m);
    return m;
}

UIRect RectTransform::ScreenRectOf(SceneObject* obj) {
    if (!obj) return {};
    UIRect r = LocalRectOf(obj);
    glm::vec2 lo, hi;
    ScreenBounds(r, LocalToScreenOf(obj), lo, hi);
    float screenHeight = UIService::ScreenSize().y;
    // Flips y by measuring from the top: with a 720 pixel high screen, a top edge at 700 becomes y
    // = 20.
    return {lo.x, screenHeight - hi.y, hi.x - lo.x, hi.y - lo.y};
}

UIRect RectTransform::rect() {
    if (!gameObject()) return {};
    if (Canvas* c = DrivingCanvas(gameObject())) return CenteredRect(c->size());
    SceneObject* parent = gameObject()->parent();
    UIRect p = parent ? LocalRectOf(parent) : UIRect{};
    // With anchors 0 and 1 on x, a parent 1280 wide and sizeDelta.x of -40, the width is 1 * 1280
    // - 40 = 1240.
    glm::vec2 size = (anchorMax - anchorMin) * p.size() + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

UIRect RectTransform::canvasRect() {
    UIRect r = ScreenRectOf(gameObject());
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1.0f;
    float screenHeight = UIService::ScreenSize().y;
    // Back to y up, then into canvas units.
    return {r.x / s, (screenHeight - r.yMax()) / s, r.width / s, r.height / s};
}

UIRect RectTransform::screenRect() {
    return ScreenRectOf(gameObject());
}

UIRect RectTransform::pixelAdjustedRect() {
    glm::mat4 m = localToScreen();
    glm::vec2 lo, hi;
    ScreenBounds(rect(), m, lo, hi);
    glm::vec2 pivotPixel(m * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // Edges are rounded rather than the size, so neighbours sharing an edge meet on the same
    // pixel. Edges at 10.4 and 20.6 become 10 and 21, a width of 11.
    glm::vec2 a = glm::round(lo), b = glm::round(hi);
    return {a.x - pivotPixel.x, a.y - pivotPixel.y, b.x - a.x, b.y - a.y};
}

glm::mat4 RectTransform::localToScreen() {
    return LocalToScreenOf(gameObject());
}

Canvas* RectTransform::canvas() const {
    return Canvas::RootCanvasOf(gameObject());
}

void RectTransform::Sync() {
    SceneObject* obj = gameObject();
    if (!obj) return;
    // Top down, so that afterwards the whole transform chain reads right.
    std::vector<SceneObject*> chain;
    for (SceneObject* o = obj->parent(); o; o = o->parent())
        chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (Canvas* c = DrivingCanvas(*it))
            c->Sync();
        else if (auto* rt = (*it)->GetComponent<RectTransform>())
            rt->SyncSelf();
    }
    SyncSelf();
}

// Needs an attached object. Transforms above may still be out of date here, because the parent's
// rectangle depends on anchors and sizes, not on positions.
void RectTransform::SyncSelf() {
    SceneObject* obj = gameObject();
    if (Canvas* c = DrivingCanvas(obj)) {
        c->Sync();
        return;
    }
    UIRect p = obj->parent() ? LocalRectOf(obj->parent()) : UIRect{};
    glm::vec2 boxMin = p.min() + anchorMin * p.size();
    glm::vec2 boxMax = p.min() + anchorMax * p.size();
    // For a parent spanning -100 to 100 on x, anchors 0.25 and 0.75 give a box from -50 to 50;
    // pivot 0.5 puts the reference at 0.
    glm::vec2 reference = boxMin + (boxMax - boxMin) * pivot;

    Transform& t = transform();
    glm::vec2 local(t.localPosition().x, t.localPosition().y);
    // Moved through the transform since the last write: keep that place.
    if (hasWritten_ && local != written_) anchoredPosition = local - reference;
    // On the first call nothing has been written yet, so anchoredPosition decides and the
    // transform's previous x and y are replaced. The transform's z is kept in every case.
    glm::vec2 target = reference + anchoredPosition;
    if (local != target) {
        t.setLocalPosition({target.x, target.y, t.localPosition().z});
    }
    // Remembered even when the transform already matched, as the next call detects an outside move
    // by exact comparison with this value.
    written_ = target;
    hasWritten_ = true;
}

BW_REGISTER_COMPONENT(RectTransform)

}  // namespace bw
