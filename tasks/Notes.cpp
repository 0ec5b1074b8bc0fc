/*
 * Counts the checkpoint on approach, then lets the tap run a timed sequence: notes to the hand,
 * panel, walking student, controls and trail.
 */
#include "tasks/Notes.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/GameplayHandler.h"
#include "game/UIManager.h"
#include "tasks/FootprintTrail.h"
#include "tasks/TaskUi.h"
#include "world/AI1.h"

void Notes::OnClick() {
    GameplayHandler::instance->CheckpointFrom(*gameObject());
    TaskUi::Offer(*this, Notess, [this] { dresspanel(); });
}

void Notes::dresspanel() {
    bw::SceneObject& holder = *hand;
    // Aims at the hand's position at this moment; the parenting below keeps the notes' place in
    // the world, so they do not jump.
    TaskUi::MoveToHand(Notesdaata, holder, kTravelSeconds);
    TaskUi::PutInHand(*Notesdaata, holder);
    TaskUi::ShowInteract(false);
    StartCoroutine(NotesDelay());
}

bw::Routine Notes::NotesDelay() {
    // Outlasts the 0.5 s travel, so the animation plays once the notes have arrived.
    co_await bw::WaitForSeconds{0.6};
    TaskUi::PickUpAnimation();
    co_await bw::WaitForSeconds{0.9};
    UIManager& ui = TaskUi::Ui();
    ui.NotesPanel->SetActive(true);
    bw::Tween::Fill(ui.NotesImg, 1.0f, kFillSeconds);
    // The fill takes 3 s, which leaves the full page up for 1 s; the panel closes 5.5 s after the
    // tap.
    co_await bw::WaitForSeconds{4.0};
    UIManager& now = TaskUi::Ui();
    now.NotesPanel->SetActive(false);
    if (auto* walker = AI1::instance.get())
        walker->Active = true;
    else  // a level without the walking student still goes on
        bw::Log::Error("Notes: no walking student to send off");
    TaskUi::ShowControls(true);
    StartCoroutine(DrawFootPrints());
}

bw::Routine Notes::DrawFootPrints() {
    return FootprintTrail::Instant(*this, FootPrintHelper, Footsteps,
                                   [this] { checkpoints->SetActive(false); });
}

void Notes::Disable() {
    TaskUi::ClearAndHideInteract();
}

BW_REGISTER_COMPONENT(Notes)
