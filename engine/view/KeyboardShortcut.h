#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

namespace bw {

// Lets a desktop key use the UI button on its object: "Escape" on a pause or back button taps
// it; with `hold`, the button is held down as long as the key is ("Shift" on the run button).
// When several visible buttons share a key, the topmost one gets it. Key names: "Escape",
// "Shift", "Space", "Enter", "Tab", "Backspace", letters "A" to "Z", digits "0" to "9".
class KeyboardShortcut : public Component {
public:
    std::string key;
    bool hold = false;

    template <class B>
    static void Describe(B& t) {
        t.field("key", &KeyboardShortcut::key);
        t.field("hold", &KeyboardShortcut::hold);
    }
};

}  // namespace bw
