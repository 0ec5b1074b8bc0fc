#pragma once
#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"
#include "game/LevelInt.h"

// Level script that leaves the ending to a task of its level: checkpoints change nothing.
class Level12 : public bw::Component, public LevelInt {
public:
    void CheckPoint(int checkpoint) override;
};
