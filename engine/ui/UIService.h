#pragma once
#include <glm/glm.hpp>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace bw {

class Screen;
class UIButton;
class UISlider;

// The UI's side of the platform: the screen size the canvases lay out against, and the
// pointers. Pointer points are screen pixels, origin top-left, y down.
//
// A press on a button runs its pointer-down bindings; the release goes to the same button
// (wherever the pointer is then) and runs its pointer-up bindings, and if the pointer is still
// over that button it is a click. A press on a slider moves its value to the pointer, and the
// slider follows the pointer until release. Each pointer id is tracked on its own (a finger on
// the run button while another one drags).
class UIService : public EngineService {
public:
    explicit UIService(Engine& engine);

    // The engine's one screen (bw::Screen): what the canvases lay out against is what the
    // cameras project to.
    glm::vec2 screenSize() const;
    // Rounded to whole pixels; ignored (with one error line) unless both sides are finite and
    // from 1 to Screen::kMaxSide.
    void SetScreenSize(glm::vec2 pixels);
    // The current engine's screen size, or Screen's default when no engine runs.
    static glm::vec2 ScreenSize();

    void PointerDown(glm::vec2 point, int pointerId = 0);
    void PointerMove(glm::vec2 point, int pointerId = 0);
    // True when the release clicked.
    bool PointerUp(glm::vec2 point, int pointerId = 0);
    // Press and release at one point. True when it clicked a button.
    bool TapAt(glm::vec2 point);
    // Press, release and click on this button directly, wherever it is on screen and whatever
    // lies on top of it (the scenario player's taps). False when it is inactive or not
    // interactable; then nothing runs.
    bool Tap(UIButton& button);
    // Lets go of every held pointer: buttons get their release, nothing is clicked (the window
    // lost focus, the application went to the background).
    void CancelPointers();

    // The button / slider held by a pointer; null when none.
    UIButton* pressedButton(int pointerId = 0) const;
    UISlider* draggedSlider(int pointerId = 0) const;

private:
    struct Pointer {
        Ref<UIButton> button;
        Ref<UISlider> slider;
    };
    void DragSlider(UISlider& slider, glm::vec2 point);
    void CancelPointer(int pointerId);

    Screen* screen_;
    std::map<int, Pointer> pointers_;
};

}  // namespace bw
