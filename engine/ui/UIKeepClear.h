#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UIRect.h"

namespace bw {

class RectTransform;

// Keeps a UI element out from under the screen's covers (UICovers): when one would overlap
// it, the element moves the shortest way that clears every cover and stays on screen, and
// only when no such place exists does it shrink (down to `minScale`) to fit. It goes back to
// its own place as soon as the covers allow. Laid out when shown and after every frame.
//
// With `content` set, the element itself stays (a backdrop that fills the screen) and its
// children that do not stretch with it move together instead, as one block.
class UIKeepClear : public Component {
public:
    // Gap kept to a cover and to the screen's edges, in screen pixels at 720 pixels high.
    float margin = 8.0f;
    float minScale = 0.6f;
    bool content = false;

    void OnEnable() override { Layout(); }
    // Where covers are known, the engine's last pass before drawing lays every element out
    // (UICovers); a pass here too would only be repeated.
    void LateUpdate() override;
    void Layout();
    // The same against covers already asked for this frame.
    void Layout(const std::vector<UIRect>& covers);

    // The move (pixels, y down) and scale applied now.
    glm::vec2 shift() const { return shift_; }
    float scale() const { return scale_; }

    template <class B>
    static void Describe(B& t) {
        t.field("margin", &UIKeepClear::margin);
        t.field("minScale", &UIKeepClear::minScale);
        t.field("content", &UIKeepClear::content);
    }

private:
    struct Moved {
        Ref<RectTransform> rect;
        glm::vec2 applied{0.0f};  // added to anchoredPosition, in the parent's units
        glm::vec3 designScale{1.0f};
        glm::vec2 placed{0.0f};  // anchoredPosition right after the move
    };
    void Restore();
    std::vector<RectTransform*> Targets();

    std::vector<Moved> moved_;
    glm::vec2 shift_{0.0f};  // screen pixels, y down
    float scale_ = 1.0f;
};

}  // namespace bw
