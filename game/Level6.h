#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "game/LevelInt.h"

// Level script: shows the level's bag when the level starts; complete at checkpoint 2.
class Level6 : public bw::Component, public LevelInt {
public:
    static constexpr int kFinalCheckpoint = 2;

    bw::Ref<bw::SceneObject> Bag;

    void Start() override;
    void CheckPoint(int checkpoint) override;

    template <class B>
    static void Describe(B& t) {
        t.field("Bag", &Level6::Bag);
    }
};
