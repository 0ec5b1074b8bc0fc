/*
 * Declares an interactable whose steps run strictly one after another: OnClick starts wait, wait
 * offers the tap, and dATA, dATA1, dATA2 and Compl follow on timers.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/Iclickable.h"

// The class exercise: after a speech the teacher starts it, the students go through three
// moves, and the level is won.
class Excercise : public bw::Component, public Iclickable {
public:
    // Icon put on the interact button once the speech is over.
    std::shared_ptr<bw::Sprite> Excer;
    // Shown on approach, before the wait begins.
    bw::Ref<bw::SceneObject> Dialouge;
    std::vector<bw::Ref<bw::AnimationController>> Stuident;

    static constexpr double kSpeechSeconds = 10.0;
    // Gap after each of the first two moves.
    static constexpr double kMoveSeconds = 3.0;
    // Gap between the start of the third move and the win.
    static constexpr double kLastMoveSeconds = 10.0;

    void OnClick() override;
    void Disable() override;
    bw::Routine wait();
    void dATA();
    void dATA1();
    void dATA2();
    void Compl();

    template <class B>
    static void Describe(B& t) {
        t.field("Excer", &Excercise::Excer);
        t.field("Dialouge", &Excercise::Dialouge);
        t.field("Stuident", &Excercise::Stuident);
        t.method("dATA", &Excercise::dATA);
    }

private:
    // Sets the same trigger on every entry of Stuident, so the students change move together.
    void Everyone(const char* trigger);
};
