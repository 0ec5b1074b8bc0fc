#include "engine/input/DesktopKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"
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
}  // namespace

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

void DesktopKeys::KeyDown(const std::string& name) {
    if (!held_.insert(name).second) return;  // already down
    bool hold = false;
    if (UIButton* button = ShortcutButton(name, &hold)) {
        if (hold) {
            if (button->PointerDown()) holding_[name] = button;
        } else {
            Engine::Current().Service<UIService>().Tap(*button);
        }
        return;
    }
    if (name == "Space" && !spaceHeld_) {
        spaceHeld_ = Engine::Current().Service<InputService>().PressKey("Space", kSource);
        return;
    }
    UpdateAxes();
}

void DesktopKeys::KeyUp(const std::string& name) {
    if (!held_.erase(name)) return;
    if (auto it = holding_.find(name); it != holding_.end()) {
        Ref<UIButton> b = it->second;
        holding_.erase(it);
        if (UIButton* button = b.get()) button->PointerUp();
        return;
    }
    if (name == "Space" && spaceHeld_) {
        spaceHeld_ = false;
        Engine::Current().Service<InputService>().ReleaseKey("Space", kSource);
        return;
    }
    UpdateAxes();
}

void DesktopKeys::ReleaseAll() {
    std::set<std::string> keys = held_;
    for (const auto& k : keys)
        KeyUp(k);
}

void DesktopKeys::UpdateAxes() {
    auto down = [this](const char* a, const char* b) {
        return held_.count(a) || held_.count(b) ? 1.0f : 0.0f;
    };
    float h = down("D", "Right") - down("A", "Left");
    float v = down("W", "Up") - down("S", "Down");
    auto& input = Engine::Current().Service<InputService>();
    input.SetAxis("Horizontal", h, kSource);
    input.SetAxis("Vertical", v, kSource);
    // Q and E turn the view, as a drag or the right stick does.
    input.SetAxis("Mouse X", (down("E", "E") - down("Q", "Q")) * kTurnKeyLook, kSource);
}

}  // namespace bw
