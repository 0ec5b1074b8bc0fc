#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "game/LevelInt.h"

// The car level: the car and its camera and controls replace the walking teacher; the first
// checkpoint hides the car's controls and completes the level.
class Level4 : public bw::Component, public LevelInt {
public:
    bw::Ref<bw::SceneObject> Camera;
    // Only the first car is driven.
    std::vector<bw::Ref<bw::SceneObject>> Car;

    void Start() override;
    void CheckPoint(int checkpoint) override;

    template <class B>
    static void Describe(B& t) {
        t.field("Camera", &Level4::Camera);
        t.field("Car", &Level4::Car);
    }
};
