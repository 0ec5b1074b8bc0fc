#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/Iclickable.h"

// An object the teacher picks up and reads in a closing cut-scene; the level is won when the
// cut-scene has run.
class Cutcamereading : public bw::Component, public Iclickable {
public:
    // Holds the cut-scene's timeline.
    bw::Ref<bw::SceneObject> cutcame;
    std::shared_ptr<bw::Sprite> Bange1;
    bw::Ref<bw::SceneObject> BangeObject;
    bw::Ref<bw::SceneObject> hand;

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    void SetDefaultPos();
    bw::Routine wait();

    template <class B>
    static void Describe(B& t) {
        t.field("cutcame", &Cutcamereading::cutcame);
        t.field("Bange1", &Cutcamereading::Bange1);
        t.field("BangeObject", &Cutcamereading::BangeObject);
        t.field("hand", &Cutcamereading::hand);
        t.method("dresspanel", &Cutcamereading::dresspanel);
        t.method("SetDefaultPos", &Cutcamereading::SetDefaultPos);
    }
};
