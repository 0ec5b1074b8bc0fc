#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/Iclickable.h"

// The canteen: a speech, the canteen panel, then the food is offered; taking it shows the way
// on and lets the teacher walk again.
class Canteen : public bw::Component, public Iclickable {
public:
    bw::Ref<bw::SceneObject> Dialouge;
    std::shared_ptr<bw::Sprite> Burger;
    // Hidden until it is offered.
    bw::Ref<bw::SceneObject> BurgerObj;
    bw::Ref<bw::SceneObject> hand;
    bw::Ref<bw::SceneObject> Finish;

    static constexpr double kPanelAfter = 12.0;
    static constexpr double kPanelSeconds = 5.0;
    static constexpr float kTravelSeconds = 0.5f;

    void OnClick() override;
    void Disable() override;
    bw::Routine Dealy();
    void dresspanel();

    template <class B>
    static void Describe(B& t) {
        t.field("Dialouge", &Canteen::Dialouge);
        t.field("Burger", &Canteen::Burger);
        t.field("BurgerObj", &Canteen::BurgerObj);
        t.field("hand", &Canteen::hand);
        t.field("Finish", &Canteen::Finish);
        t.method("dresspanel", &Canteen::dresspanel);
    }
};
