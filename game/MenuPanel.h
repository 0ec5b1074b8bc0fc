#pragma once
#include "engine/core/Component.h"

// A panel that its own buttons close (an information panel with no handler of its own).
class MenuPanel : public bw::Component {
public:
    void Open();
    void Close();

    template <class B>
    static void Describe(B& t) {
        t.method("Open", &MenuPanel::Open);
        t.method("Close", &MenuPanel::Close);
    }
};
