#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/Iclickable.h"

// Something taken from a desk: it goes into the hand, and a second later the checkpoint
// counts and the desk's marker goes.
class bagondesk : public bw::Component, public Iclickable {
public:
    std::shared_ptr<bw::Sprite> Bag;
    bw::Ref<bw::SceneObject> KeysObj;
    bw::Ref<bw::SceneObject> hand;

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    bw::Routine Wait();

    static constexpr double kCheckpointDelay = 1.0;

    template <class B>
    static void Describe(B& t) {
        t.field("Bag", &bagondesk::Bag);
        t.field("KeysObj", &bagondesk::KeysObj);
        t.field("hand", &bagondesk::hand);
        t.method("dresspanel", &bagondesk::dresspanel);
    }
};
