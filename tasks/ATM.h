#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/scene/Reflection.h"
#include "tasks/Iclickable.h"

// The cash machine: its welcome screen, then the code panel (whose keys the gameplay screen
// handles).
class ATM : public bw::Component, public Iclickable {
public:
    static constexpr double kWelcomeSeconds = 5.0;

    void OnClick() override;
    void Disable() override;
    bw::Routine ATMDelay();
};
