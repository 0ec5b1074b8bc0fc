#pragma once
#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"
#include "game/LevelInt.h"

// Level script: the level is complete at checkpoint 1.
class Level5 : public bw::Component, public LevelInt {
public:
    static constexpr int kFinalCheckpoint = 1;

    void CheckPoint(int checkpoint) override;
};
