#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/input/InputService.h"
#include "engine/scene/Reflection.h"

namespace bw {

// Makes the UI button on its object an input key (the on-screen jump button is "Space"): the
// key goes down when the button is pressed and up when it is let go, or when the button is
// hidden while held. Press and Release can also be bound in the scene.
class VirtualKey : public Component {
public:
    static constexpr std::string_view kSource = InputService::kVirtualKey;

    std::string key = "Space";

    void Press();
    void Release();
    bool held() const { return held_; }

    void Awake() override;
    void OnDisable() override { Release(); }

    template <class B>
    static void Describe(B& t) {
        t.field("key", &VirtualKey::key);
        t.method("Press", &VirtualKey::Press);
        t.method("Release", &VirtualKey::Release);
    }

private:
    bool held_ = false;
};

}  // namespace bw
