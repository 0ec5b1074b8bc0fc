#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIText.h"

// Mode selection: the coin balance and one button per game mode.
class ModeSelectionHandler : public bw::Component {
public:
    bw::Ref<bw::UIText> Coins;

    void Start() override;

    void SelectMode(int index);
    void Back_btn();

    template <class B>
    static void Describe(B& t) {
        t.field("Coins", &ModeSelectionHandler::Coins);
        t.method("SelectMode", &ModeSelectionHandler::SelectMode);
        t.method("Back_btn", &ModeSelectionHandler::Back_btn);
    }
};
