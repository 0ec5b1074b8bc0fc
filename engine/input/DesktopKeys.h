#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/core/Ref.h"

namespace bw {

class UIButton;

// The keyboard of a desktop window: W A S D and the arrow keys drive "Horizontal" and
// "Vertical", Q and E the look axis "Mouse X", Space is the input key Space, and any key a visible
// button has a KeyboardShortcut for uses that button instead (Escape taps the pause or back button,
// Shift holds the run button). Key names as KeyboardShortcut spells them.
class DesktopKeys {
public:
    static constexpr const char* kSource = "keyboard";

    void KeyDown(const std::string& name);
    void KeyUp(const std::string& name);
    // Lets go of every key (focus lost).
    void ReleaseAll();

    // The button a shortcut of `name` would use now; null when none is visible.
    static UIButton* ShortcutButton(const std::string& name, bool* hold = nullptr);

private:
    void UpdateAxes();

    std::set<std::string> held_;
    std::map<std::string, Ref<UIButton>> holding_;
    bool spaceHeld_ = false;
};

}  // namespace bw
