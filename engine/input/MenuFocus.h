#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace bw {

class UIButton;

// Playing the menus without a pointer: one button of the top panel has the focus, the arrow
// keys (or a gamepad's pad) move it, Enter or Space (the gamepad's A) taps it. The top panel is
// the topmost panel of the screen (a child of a root canvas; buttons placed on the canvas itself
// make one more) that has a visible button; its buttons are the ones nothing covers, in
// reading order. The on-screen movement controls take
// no focus, and while the player can reach them the keys play the game instead. A fresh focus
// goes to the panel's Enter button, else its first button that Escape does not stand for.
class MenuFocus : public EngineService {
public:
    enum class Move { Up, Down, Left, Right, Next, Previous };

    explicit MenuFocus(Engine& engine);

    // True while the keys drive menus: no on-screen movement control can be reached.
    bool Active();
    // The buttons focus moves among now.
    std::vector<UIButton*> Buttons();
    // The focused button now; null when there is nothing to focus or the menus are not active.
    UIButton* Focused();
    void MoveFocus(Move move);
    // Taps the focused button; false when there is none.
    bool Activate();

    // The focus ring is drawn once the keys or a gamepad are in use, until the pointer is.
    void SetKeysInUse(bool inUse) { keysInUse_ = inUse; }
    // The button to draw the focus ring on; null when none should show.
    UIButton* Shown();

private:
    UIButton* DefaultOf(const std::vector<UIButton*>& buttons) const;

    Engine& engine_;
    Ref<UIButton> focused_;
    bool keysInUse_ = false;
};

}  // namespace bw
