#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UIText.h"

// Sits on the target's marker: keeps an on-screen icon over it, held inside the screen's
// edges, and shows the teacher's distance to the target in whole metres.
class TargetDistance : public bw::Component {
public:
    bw::Ref<bw::SceneObject> Player;
    bw::Ref<bw::SceneObject> TargetObject;
    // Carries a UI image on a screen-space canvas: its world position is in screen pixels.
    bw::Ref<bw::SceneObject> Icon;
    bw::Ref<bw::UIText> Distance;

    void Update() override;

    // "12m": whole units, truncated.
    static std::string DistanceText(float distance);

    template <class B>
    static void Describe(B& t) {
        t.field("Player", &TargetDistance::Player);
        t.field("TargetObject", &TargetDistance::TargetObject);
        t.field("Icon", &TargetDistance::Icon);
        t.field("Distance", &TargetDistance::Distance);
    }
};
