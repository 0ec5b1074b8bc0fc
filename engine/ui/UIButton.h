#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UIEvent.h"

namespace bw {

// A UI button. Its reactions come from two places: bindings written in the scene file
// (`onClick`, `onPointerDown`, `onPointerUp`), and handlers that code adds at run time to its
// events (`clickEvent`...). Removing every listener of an event leaves the scene bindings alone.
// A button that is inactive, disabled or not interactable does nothing.
class UIButton : public Component {
public:
    bool interactable = true;
    std::vector<CallBinding> onClick;
    std::vector<CallBinding> onPointerDown;
    std::vector<CallBinding> onPointerUp;

    UIEvent<> clickEvent;
    UIEvent<> pointerDownEvent;
    UIEvent<> pointerUpEvent;

    // Active in the hierarchy, enabled and interactable.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

    // Runs the click bindings, then the click listeners. False (nothing runs) when the button
    // cannot be used. A handler that throws costs one error line; the others still run.
    bool Click();
    // The pointer went down on / came up from this button: its bindings, then its listeners.
    // A release reaches a button that became non-interactable while held (so a held control
    // is always let go), but not one that is no longer active.
    bool PointerDown();
    bool PointerUp();
    // Between PointerDown and PointerUp.
    bool pressed() const { return pressed_; }

    // Which binding lists a search looks at.
    enum BindingList : unsigned { kClick = 1, kPointerDown = 2, kPointerUp = 4, kAnyList = 7 };
    // True when one of the chosen lists binds `call` ("Type.Method"), with the argument `arg`
    // when one is given (numbers compare by value).
    bool HasBinding(const std::string& call, const Json* arg = nullptr,
                    unsigned lists = kClick) const;

    template <class B>
    static void Describe(B& t) {
        t.field("interactable", &UIButton::interactable);
        t.field("onClick", &UIButton::onClick);
        t.field("onPointerDown", &UIButton::onPointerDown);
        t.field("onPointerUp", &UIButton::onPointerUp);
    }

private:
    void Run(const std::vector<CallBinding>& bindings, UIEvent<>& event, const char* what);
    bool pressed_ = false;
};

}  // namespace bw
