/*
 * Runs a button's reactions to the pointer: scene bindings first, then code listeners, each call
 * going through the engine's guard separately. Click, PointerDown and PointerUp decide whether the
 * button may react, then pass the matching bindings and event to Run.
 */
#include "engine/ui/UIButton.h"

#include "engine/core/Engine.h"

namespace bw {

void UIButton::Run(const std::vector<CallBinding>& bindings, UIEvent<>& event, const char* what) {
    Engine& engine = Engine::Current();
    // A copy: a handler may change the bindings of the button it was called from.
    std::vector<CallBinding> now = bindings;
    for (const auto& b : now)
        engine.Guard(this, what, [&] { b.Invoke(); });
    event.InvokeWith([&](auto&& call) { engine.Guard(this, what, call); });
}

bool UIButton::Click() {
    if (!IsInteractable()) return false;
    Run(onClick, clickEvent, "onClick");
    return true;
}

bool UIButton::PointerDown() {
    if (!IsInteractable()) return false;
    pressed_ = true;
    Run(onPointerDown, pointerDownEvent, "onPointerDown");
    return true;
}

// The held flag is cleared before the check, so it cannot stay set on a button that went inactive.
// With interactable off, a release still runs the handlers if the press had been taken.
bool UIButton::PointerUp() {
    bool wasPressed = pressed_;
    pressed_ = false;
    if (!isActiveAndEnabled() || (!interactable && !wasPressed)) return false;
    Run(onPointerUp, pointerUpEvent, "onPointerUp");
    return true;
}

// `lists` is a bit mask: 5 scans the click and pointer-up lists.
bool UIButton::HasBinding(const std::string& call, const Json* arg, unsigned lists) const {
    auto scan = [&](const std::vector<CallBinding>& list) {
        for (const auto& b : list)
            if (b.Matches(call) && (!arg || b.argJson == *arg)) return true;
        return false;
    };
    return ((lists & kClick) && scan(onClick)) || ((lists & kPointerDown) && scan(onPointerDown)) ||
           ((lists & kPointerUp) && scan(onPointerUp));
}

BW_REGISTER_COMPONENT(UIButton)

}  // namespace bw
