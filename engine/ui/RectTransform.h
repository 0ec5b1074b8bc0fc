#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UIRect.h"

namespace bw {

class Canvas;

// Layout of a UI object inside its parent's rectangle. The anchors are fractions of the parent
// rectangle; `anchoredPosition` places the pivot relative to the anchor point (the point of the
// anchor box at the pivot's fraction); `sizeDelta` is the size beyond the anchor box, so with
// both anchors equal it is the size and with anchors (0,0)-(1,1) it is the margin to the
// parent's size. Units are canvas units, y up.
//
// The object's transform is kept in step: its local position is the pivot relative to the
// parent's pivot. Code may move a UI object through its transform (setPosition with screen
// pixels, for example); the next layout query takes that move into `anchoredPosition`, so the
// element keeps its place against its anchors when the screen size changes later.
//
// Queries bring the object and its ancestors up to date first, so they are never stale.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Own rectangle in own units, relative to the pivot (x = -pivot.x * width).
    UIRect rect();
    glm::vec2 size() { return rect().size(); }
    // In the root canvas's units, origin at the canvas's bottom-left, y up.
    UIRect canvasRect();
    // In screen pixels, origin top-left, y down (the pointer's space); scales and rotations on
    // the way are included (the bounds of the turned rectangle).
    UIRect screenRect();
    // The rectangle in whole screen pixels, relative to the pivot's pixel, y up: its size is
    // the drawn size in pixels whatever the canvas scale.
    UIRect pixelAdjustedRect();
    // Own local space to screen pixels (origin bottom-left, y up).
    glm::mat4 localToScreen();

    // The root canvas this element is laid out in; null if none.
    Canvas* canvas() const;

    // Brings the transform, and those of the UI objects above it, in step with the layout (see
    // above), so that Transform::position() reads right afterwards.
    void Sync();
    void Awake() override { Sync(); }

    // A layout rectangle of any UI object: a root canvas's own, a RectTransform's, or for a
    // plain object in between its parent's.
    static UIRect LocalRectOf(SceneObject* obj);
    // Local space of any object to screen pixels (origin bottom-left, y up).
    static glm::mat4 LocalToScreenOf(SceneObject* obj);
    // The screen rectangle (top-left, y down) of an object's layout rectangle.
    static UIRect ScreenRectOf(SceneObject* obj);

    // While one lives (on this thread), the two queries above remember what they found for
    // each object, so measuring many elements of one tree walks each ancestor once instead
    // of once per element. Only for passes that measure and move nothing meanwhile.
    class MeasureScope {
    public:
        MeasureScope();
        ~MeasureScope();
        MeasureScope(const MeasureScope&) = delete;
        MeasureScope& operator=(const MeasureScope&) = delete;

    private:
        bool outer_;
    };

    template <class B>
    static void Describe(B& t) {
        t.field("anchorMin", &RectTransform::anchorMin);
        t.field("anchorMax", &RectTransform::anchorMax);
        t.field("pivot", &RectTransform::pivot);
        t.field("anchoredPosition", &RectTransform::anchoredPosition);
        t.field("sizeDelta", &RectTransform::sizeDelta);
    }

private:
    void SyncSelf();

    glm::vec2 written_{0.0f};
    bool hasWritten_ = false;
};

}  // namespace bw
