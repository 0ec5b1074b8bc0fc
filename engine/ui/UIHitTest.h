#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/ui/UIButton.h"

namespace bw {

class Canvas;
class SceneObject;
class UISlider;

// What the pointer lands on at a screen point.
struct UIHit {
    // The topmost raycast target under the point (null: nothing of the UI is there).
    SceneObject* target = nullptr;
    // The control that takes the pointer: the nearest active button or slider at or above the
    // target. Null when there is none, or when it is not interactable: it still blocks what is
    // below, as a greyed-out button does.
    UIButton* button = nullptr;
    UISlider* slider = nullptr;
};

// Hit testing and button look-ups over the UI of the current engine's scenes. Drawing order
// decides what is on top: root canvases by sortingOrder (equal orders: the active scene before
// the persistent one, then scene order), inside a canvas parents before children and earlier
// siblings before later ones. Raycast targets are graphics with raycastTarget set and the
// buttons and sliders themselves, all active and enabled, with a RectTransform.
class UIHitTest {
public:
    // Root canvases, bottom first.
    static std::vector<Canvas*> CanvasesInOrder();
    // Every active raycast target containing the point (pixels, origin top-left, y down),
    // topmost first.
    static std::vector<SceneObject*> TargetsAt(glm::vec2 point);
    static UIHit Pick(glm::vec2 point);
    // The button a press at this point would reach; null when none or blocked.
    static UIButton* ButtonAt(glm::vec2 point);
    // Every active and enabled button, in drawing order (bottom first).
    static std::vector<UIButton*> ButtonsInDrawOrder();

    // Buttons with a binding of `call` ("MainMenuHandler.Play_btn") in the chosen lists and, if
    // given, that argument; topmost first. Inactive ones only when asked.
    static std::vector<UIButton*> FindButtonsByCall(const std::string& call,
                                                    const Json* arg = nullptr,
                                                    unsigned lists = UIButton::kClick,
                                                    bool includeInactive = false);
    // Buttons with a text below them (the button's own or a descendant's, whichever button is
    // the text's nearest) that shows exactly `label`; topmost first.
    static std::vector<UIButton*> FindButtonsByLabel(const std::string& label,
                                                     bool includeInactive = false);
};

}  // namespace bw
