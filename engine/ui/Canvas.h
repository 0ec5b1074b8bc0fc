#pragma once
#include <glm/glm.hpp>
#include <utility>

#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

namespace bw {

// How a canvas meets a screen of another shape than its reference.
enum class ScreenMatchMode {
    // Blends width and height by `matchWidthOrHeight`: on another shape some of the reference
    // area falls off one pair of edges.
    MatchWidthOrHeight = 0,
    // The whole reference area always shows; the canvas grows the other way (4:3 taller,
    // 21:9 wider), so nothing laid out for the reference is ever cut.
    Expand = 1,
};

template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::pair<const char*, ScreenMatchMode> names[] = {
        {"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
        {"Expand", ScreenMatchMode::Expand}};
};

// The root of a screen-space UI. Its children are laid out in canvas units, a screen matched to
// `referenceResolution`: scale factor 2^lerp(log2(w / refW), log2(h / refH), match), so at the
// reference size one unit is one pixel, and with match 1 the canvas always has the reference
// height. The canvas object's transform is driven: its position is the screen centre in pixels
// and its scale the scale factor, so a UI object's world position is its pivot in screen pixels
// (origin bottom-left, y up), as screen points from a camera are. A canvas inside another one
// is laid out as part of it; only root canvases sort and scale.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, between blends them.
    float matchWidthOrHeight = 0.5f;
    // Higher is drawn later, on top of lower ones.
    int sortingOrder = 0;

    // For the current screen; 1 when the screen or the reference has no size.
    float scaleFactor() const;
    // The canvas size in canvas units (screen pixels / scale factor).
    glm::vec2 size() const;
    static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match,
                          ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);

    // No Canvas above this one.
    bool isRootCanvas() const;
    // The root canvas this object is part of (itself for a root canvas); null if none.
    static Canvas* RootCanvasOf(const SceneObject* obj);

    // Writes the driven transform of a root canvas (a no-op for a nested one).
    void Sync();
    void Awake() override { Sync(); }

    template <class B>
    static void Describe(B& t) {
        t.field("referenceResolution", &Canvas::referenceResolution);
        t.field("screenMatchMode", &Canvas::screenMatchMode);
        t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        t.field("sortingOrder", &Canvas::sortingOrder);
    }
};

}  // namespace bw
