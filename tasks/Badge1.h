#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/Iclickable.h"

// The badge that ends its level: once it is in the teacher's hand the level is won.
class Badge1 : public bw::Component, public Iclickable {
public:
    std::shared_ptr<bw::Sprite> Bange1;
    bw::Ref<bw::SceneObject> BangeObject;
    bw::Ref<bw::SceneObject> hand;

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    void SetDefaultPos();

    template <class B>
    static void Describe(B& t) {
        t.field("Bange1", &Badge1::Bange1);
        t.field("BangeObject", &Badge1::BangeObject);
        t.field("hand", &Badge1::hand);
        t.method("dresspanel", &Badge1::dresspanel);
        t.method("SetDefaultPos", &Badge1::SetDefaultPos);
    }
};
