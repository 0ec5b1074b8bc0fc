#pragma once
#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"
#include "game/LevelInt.h"

// Level script: the first checkpoint completes the level, whatever its number.
class Level11 : public bw::Component, public LevelInt {
public:
    void CheckPoint(int checkpoint) override;
};
