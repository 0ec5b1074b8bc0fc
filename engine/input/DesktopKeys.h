#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/core/Ref.h"

namespace bw {

class UIButton;

// A keyboard (or a gamepad's buttons, named as keys). While the menus are played with keys
// (no on-screen movement control reachable), the arrow keys and Tab move the focus and Enter
// or Space taps the focused button. Otherwise W A S D and the arrow keys drive "Horizontal"
// and "Vertical", Q and E the look axis "Mouse X", and Space is the input key Space, under the
// input service's movement rule. Before either, any key a visible button has a
// KeyboardShortcut for uses that button (Escape taps the pause or back button, Shift holds the
// run button).
class DesktopKeys {
public:
    static constexpr const char* kSource = "keyboard";

    explicit DesktopKeys(std::string source = kSource) : source_(std::move(source)) {}

    void KeyDown(const std::string& name);
    void KeyUp(const std::string& name);
    // Lets go of every key (focus lost).
    void ReleaseAll();

    // The names keys go by: "A" to "Z", "0" to "9", "Escape", "Shift", "Space", "Enter",
    // "Tab", "Backspace", "Up", "Down", "Left", "Right".
    static bool IsKeyName(const std::string& name);

    // The button a shortcut of `name` would use now; null when none is visible.
    static UIButton* ShortcutButton(const std::string& name, bool* hold = nullptr);

private:
    void UpdateAxes();
    // Movement shut since these keys went down: they are let go, not brought back.
    void ForgetIfShut();

    std::string source_;
    std::set<std::string> held_;
    // Held keys that do not walk: they went down moving the focus or while movement was shut.
    std::set<std::string> inert_;
    std::map<std::string, Ref<UIButton>> holding_;
    bool spaceHeld_ = false;
    unsigned shuts_ = 0;
};

}  // namespace bw
