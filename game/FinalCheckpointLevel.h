#pragma once
#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"
#include "game/LevelInt.h"

// Ends the level being played (the gameplay UI's level end).
void CompleteTheLevel();

// A level script that completes its level at one checkpoint count and does nothing else.
template <int Final>
class FinalCheckpointLevel : public bw::Component, public LevelInt {
public:
    static constexpr int kFinalCheckpoint = Final;

    void CheckPoint(int checkpoint) override {
        if (checkpoint == kFinalCheckpoint) CompleteTheLevel();
    }
};

// The scripts of that shape, each its own component type for the scenes.
class Level1 final : public FinalCheckpointLevel<1> {};
class Level2 final : public FinalCheckpointLevel<3> {};
class Level3 final : public FinalCheckpointLevel<1> {};
class Level5 final : public FinalCheckpointLevel<1> {};
class Level7 final : public FinalCheckpointLevel<2> {};
class Level8 final : public FinalCheckpointLevel<2> {};
class Level9 final : public FinalCheckpointLevel<1> {};
class Level10 final : public FinalCheckpointLevel<1> {};
