#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

namespace bw {

// Keeps a UI element out from under the screen's covers (UICovers): when one would overlap
// it, the element moves the shortest way that clears every cover and stays on screen, and
// only when no such place exists does it shrink (down to `minScale`) to fit. It goes back to
// its own place as soon as the covers allow. Laid out when shown and after every frame.
class UIKeepClear : public Component {
public:
    // Gap kept to a cover and to the screen's edges, in screen pixels at 720 pixels high.
    float margin = 8.0f;
    float minScale = 0.6f;

    void OnEnable() override { Layout(); }
    void LateUpdate() override { Layout(); }
    void Layout();

    // The move (pixels, y down) and scale applied now.
    glm::vec2 shift() const { return shift_; }
    float scale() const { return scale_; }

    template <class B>
    static void Describe(B& t) {
        t.field("margin", &UIKeepClear::margin);
        t.field("minScale", &UIKeepClear::minScale);
    }

private:
    glm::vec2 shift_{0.0f};    // screen pixels, y down
    glm::vec2 applied_{0.0f};  // the same in the parent's units, as added to anchoredPosition
    float scale_ = 1.0f;
    glm::vec3 designScale_{1.0f};
};

}  // namespace bw
