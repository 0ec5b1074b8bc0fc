/*
 * Adds the keys and the hand to TrailTask, which supplies the trail and the place markers.
 */
#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/TrailTask.h"

// Keys to pick up: like the bag, but the teacher may walk on at the tap.
class Keys : public TrailTask {
public:
    // Icon for the interact button.
    std::shared_ptr<bw::Sprite> Key;
    bw::Ref<bw::SceneObject> KeysObj;
    bw::Ref<bw::SceneObject> hand;

    // The text labels the checkpoints list in error lines.
    Keys() : TrailTask("Keys.checkpoints") {}

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    // Snaps the keys to the hand's origin, 0.6 s after the tap.
    void SetDefaultPos();

    template <class B>
    static void Describe(B& t) {
        t.field("Key", &Keys::Key);
        // This field and the next are inherited; the base has no Describe, so they are listed
        // here.
        t.field("checkpoints", &Keys::checkpoints);
        t.field("Footsteps", &Keys::Footsteps);
        t.field("KeysObj", &Keys::KeysObj);
        t.field("hand", &Keys::hand);
        t.method("dresspanel", &Keys::dresspanel);
        t.method("SetDefaultPos", &Keys::SetDefaultPos);
    }
};
