#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// Plays the star sound three times, two seconds apart, each time its object is shown.
class StarsSounds : public bw::Component {
public:
    void OnEnable() override;

private:
    bw::Routine Stars();
};
