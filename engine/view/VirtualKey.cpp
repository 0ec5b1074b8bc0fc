/*
 * Turns the down and up events of a UIButton on the same object into a key press and release, with
 * held_ keeping the two paired.
 */
#include "engine/view/VirtualKey.h"

#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"
#include "engine/ui/UIButton.h"

namespace bw {

void VirtualKey::Awake() {
    if (auto* button = GetComponent<UIButton>()) {
        button->pointerDownEvent.AddListener(this, [this] { Press(); });
        button->pointerUpEvent.AddListener(this, [this] { Release(); });
    }
}

void VirtualKey::Press() {
    if (held_ || !Engine::HasCurrent()) return;
    // Stays false if PressKey returns false, and Release then sends nothing.
    held_ = Engine::Current().Service<InputService>().PressKey(key, kSource);
}

void VirtualKey::Release() {
    if (!held_) return;
    held_ = false;
    if (Engine::HasCurrent()) Engine::Current().Service<InputService>().ReleaseKey(key, kSource);
}

BW_REGISTER_COMPONENT(VirtualKey)

}  // namespace bw
