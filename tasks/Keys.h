#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/Iclickable.h"

// Keys to pick up: like the bag, but the teacher may walk on at the tap.
class Keys : public bw::Component, public Iclickable {
public:
    std::shared_ptr<bw::Sprite> Key;
    // [0] this place's marker, [1] the next place.
    std::vector<bw::Ref<bw::SceneObject>> checkpoints;
    std::vector<bw::Ref<bw::SceneObject>> Footsteps;
    bw::Ref<bw::SceneObject> KeysObj;
    bw::Ref<bw::SceneObject> hand;

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    void SetDefaultPos();
    bw::Routine DrawFootPrints();

    template <class B>
    static void Describe(B& t) {
        t.field("Key", &Keys::Key);
        t.field("checkpoints", &Keys::checkpoints);
        t.field("Footsteps", &Keys::Footsteps);
        t.field("KeysObj", &Keys::KeysObj);
        t.field("hand", &Keys::hand);
        t.method("dresspanel", &Keys::dresspanel);
        t.method("SetDefaultPos", &Keys::SetDefaultPos);
    }

private:
    int FootPrintHelper = 0;
};
