/*
 * Turns named keys going down and up into menu focus moves, taps and holds of shortcut buttons, or
 * axis and Space input sent to InputService under source_. KeyDown tries those uses in that order,
 * and KeyUp looks at what the press left in holding_ or spaceHeld_ to end the right one. Both
 * first let ForgetIfShut drop movement keys from before a movement shut. Axis values are worked
 * out afresh from held_ and inert_, so there is no running total to keep in step.
 */
#include "engine/input/DesktopKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"
#include "engine/input/MenuFocus.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIHitTest.h"
#include "engine/ui/UIService.h"
#include "engine/view/KeyboardShortcut.h"

namespace bw {
namespace {

// Look axis while a turn key is held: with the orbit's 3 degrees per unit per frame, about a
// third of a turn a second at 60 frames per second.
constexpr float kTurnKeyLook = 0.6f;

// Q, E and Space are left out: Q and E only turn the view, which a movement shut does not stop,
// and Space is tracked by spaceHeld_.
bool IsMovementKey(const std::string& k) {
    static const std::set<std::string> keys = {"W", "A", "S", "D", "Up", "Down", "Left", "Right"};
    return keys.count(k) > 0;
}

}  // namespace

bool DesktopKeys::IsKeyName(const std::string& name) {
    if (name.size() == 1)
        return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
    static const std::set<std::string> named = {"Escape",    "Shift", "Space", "Enter", "Tab",
                                                "Backspace", "Up",    "Down",  "Left",  "Right"};
    return named.count(name) > 0;
}

// Several buttons may share a key name, since one that is disabled, not interactable or covered is
// passed over for the next. *hold is written only when a button is returned.
UIButton* DesktopKeys::ShortcutButton(const std::string& name, bool* hold) {
    if (!Engine::HasCurrent()) return nullptr;
    for (KeyboardShortcut* k : Engine::Current().FindObjectsOfType<KeyboardShortcut>()) {
        if (k->key != name || !k->isActiveAndEnabled()) continue;
        auto* button = k->GetComponent<UIButton>();
        if (!button || !button->IsInteractable()) continue;
        // Visible: nothing covers the middle of it.
        glm::vec2 centre = RectTransform::ScreenRectOf(button->gameObject()).center();
        if (UIHitTest::ButtonAt(centre) != button) continue;
        if (hold) *hold = k->hold;
        return button;
    }
    return nullptr;
}

void DesktopKeys::ForgetIfShut() {
    unsigned shuts = Engine::Current().Service<InputService>().movementShuts();
    // Comparing counts instead of the live flag also catches a shut that was followed by a
    // reopening between two key events.
    if (shuts == shuts_) return;
    shuts_ = shuts;
    std::erase_if(held_, [](const std::string& k) { return IsMovementKey(k); });
    std::erase_if(inert_, [](const std::string& k) { return IsMovementKey(k); });
    spaceHeld_ = false;
}

void DesktopKeys::KeyDown(const std::string& name) {
    if (!Engine::HasCurrent()) return;
    ForgetIfShut();
    if (!held_.insert(name).second) return;  // already down
    auto& focus = Engine::Current().Service<MenuFocus>();
    focus.SetKeysInUse(true);
    if (focus.Active()) {
        if ((name == "Enter" || name == "Space") && focus.Activate()) return;
        using M = MenuFocus::Move;
        if (name == "Up" || name == "Down" || name == "Left" || name == "Right" || name == "Tab") {
            // Inert until it is let go, so a held arrow does not start walking when another key
            // later calls UpdateAxes.
            inert_.insert(name);
            focus.MoveFocus(name == "Up"      ? M::Up
                            : name == "Down"  ? M::Down
                            : name == "Left"  ? M::Left
                            : name == "Right" ? M::Right
                                              : (held_.count("Shift") ? M::Previous : M::Next));
            return;
        }
    }
    bool hold = false;
    if (UIButton* button = ShortcutButton(name, &hold)) {
        if (hold) {
            if (button->PointerDown()) holding_[name] = button;
        } else {
            Engine::Current().Service<UIService>().Tap(*button);
        }
        return;
    }
    auto& input = Engine::Current().Service<InputService>();
    if (name == "Space" && !spaceHeld_) {
        // PressKey also returns true for a press it ignores, so movementLive() is tested first;
        // otherwise spaceHeld_ would claim a press that was never queued.
        spaceHeld_ = input.movementLive() && input.PressKey("Space", source_);
        return;
    }
    // Pressed while movement is shut: ignored for as long as it is held.
    if (!input.movementLive() && IsMovementKey(name)) inert_.insert(name);
    UpdateAxes();
}

void DesktopKeys::KeyUp(const std::string& name) {
    if (!Engine::HasCurrent()) return;
    ForgetIfShut();
    if (!held_.erase(name)) return;
    inert_.erase(name);
    if (auto it = holding_.find(name); it != holding_.end()) {
        Ref<UIButton> b = it->second;
        // The entry goes before PointerUp is called, so code that calls back into here finds the
        // key already let go.
        holding_.erase(it);
        if (UIButton* button = b.get()) button->PointerUp();
        return;
    }
    if (name == "Space" && spaceHeld_) {
        spaceHeld_ = false;
        Engine::Current().Service<InputService>().ReleaseKey("Space", source_);
        return;
    }
    UpdateAxes();
}

void DesktopKeys::ReleaseAll() {
    // KeyUp erases from held_, so the loop needs a copy to walk.
    std::set<std::string> keys = held_;
    for (const auto& k : keys)
        KeyUp(k);
}

void DesktopKeys::UpdateAxes() {
    // An arrow that went down moving the focus, or while movement was shut, does not walk.
    auto counts = [this](const char* k) { return held_.count(k) && !inert_.count(k); };
    auto down = [&](const char* a, const char* b) { return counts(a) || counts(b) ? 1.0f : 0.0f; };
    // Opposite keys cancel and doubled ones do not add: D with Left gives 1 - 1 = 0, D with Right
    // stays 1.
    float h = down("D", "Right") - down("A", "Left");
    float v = down("W", "Up") - down("S", "Down");
    auto& input = Engine::Current().Service<InputService>();
    input.SetAxis("Horizontal", h, source_);
    input.SetAxis("Vertical", v, source_);
    // Q and E turn the view, as a drag or the right stick does.
    input.SetAxis("Mouse X", (down("E", "E") - down("Q", "Q")) * kTurnKeyLook, source_);
}

}  // namespace bw
