#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

namespace bw {

// Lines up the shown ones of `items` side by side, `spacing` apart, centred on the middle of
// their parent, so that hiding one (a last level's Next button) leaves the rest centred. Only
// the horizontal places are set; each item keeps its own height.
class UIRow : public Component {
public:
    std::vector<Ref<SceneObject>> items;
    float spacing = 20.0f;

    void OnEnable() override { Arrange(); }
    void LateUpdate() override { Arrange(); }
    void Arrange();

    template <class B>
    static void Describe(B& t) {
        t.field("items", &UIRow::items);
        t.field("spacing", &UIRow::spacing);
    }
};

}  // namespace bw
