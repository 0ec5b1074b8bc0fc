#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// One level of the gameplay scene, as the designers set it up.
struct Levels {
    // The level's root; it carries the level script.
    bw::Ref<bw::SceneObject> LevelHandler;
    // Where the teacher starts: its position and rotation.
    bw::Ref<bw::SceneObject> SpawnPoint;
    // The opening cut-scene (a timeline player that runs once active); null: none.
    bw::Ref<bw::SceneObject> Cutcame;
    std::string ObjectiveText;
    // The opening trail, in the order the footprints appear.
    std::vector<bw::Ref<bw::SceneObject>> Footprints;
    // Touching it counts as a checkpoint.
    bw::Ref<bw::SceneObject> FinishPoint;
    // Coins paid when the level is completed.
    int Reward = 0;
    // Root of the level's interactable tasks.
    bw::Ref<bw::SceneObject> Tasks;

    template <class B>
    static void Describe(B& t) {
        t.field("LevelHandler", &Levels::LevelHandler);
        t.field("SpawnPoint", &Levels::SpawnPoint);
        t.field("Cutcame", &Levels::Cutcame);
        t.field("ObjectiveText", &Levels::ObjectiveText);
        t.field("Footprints", &Levels::Footprints);
        t.field("FinishPoint", &Levels::FinishPoint);
        t.field("Reward", &Levels::Reward);
        t.field("Tasks", &Levels::Tasks);
    }
};
