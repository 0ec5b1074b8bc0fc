#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/Levels.h"

// One game mode of the gameplay scene: its root and its levels, by level number from 0.
struct Modes {
    bw::Ref<bw::SceneObject> ModeHandler;
    std::vector<Levels> GameLevels;

    template <class B>
    static void Describe(B& t) {
        t.field("ModeHandler", &Modes::ModeHandler);
        t.field("GameLevels", &Modes::GameLevels);
    }
};
