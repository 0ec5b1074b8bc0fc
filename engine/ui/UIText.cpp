/*
 * Stores the string to show and reports each assignment to the trace; new texts start dark grey.
 */
#include "engine/ui/UIText.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"

namespace bw {

UIText::UIText() {
    raycastTarget = false;
    color_ = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
}

void UIText::SetText(std::string value) {
    text_ = std::move(value);
    // Tested first so the object's path is not built when tracing is off.
    if (Trace::Enabled())
        Trace::Event("text", {{"object", gameObject() ? gameObject()->path() : std::string()},
                              {"value", text_}});
}

BW_REGISTER_COMPONENT(UIText)

}  // namespace bw
