/*
 * Records a checkpoint on approach, before any tap, and offers the dress. The tap opens the dress
 * selection, reveals the level's finish point and starts the trail.
 */
#include "tasks/Cubourd.h"

#include "game/GameplayHandler.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"
#include "tasks/FootprintTrail.h"
#include "tasks/TaskUi.h"

void Cubourd::OnClick() {
    GameplayHandler::instance->CheckpointFrom(*gameObject());
    TaskUi::Offer(*this, Dress, [this] { dresspanel(); });
}

void Cubourd::dresspanel() {
    SoundManager::Click();
    StartCoroutine(DrawFootPrints());
    // Without a chosen level there is no finish point to show; the dress selection still opens.
    if (Levels* level = GameplayHandler::instance->ChosenLevel())
        level->FinishPoint->SetActive(true);
    TaskUi::Ui().DressSelection->SetActive(true);
    TaskUi::ShowInteract(false);
    TaskUi::HideFirstChild(*checkpoints);
}

bw::Routine Cubourd::DrawFootPrints() {
    return FootprintTrail::Stepped(*this, FootPrintHelper, Footsteps,
                                   [this] { checkpoints->SetActive(false); });
}

void Cubourd::Disable() {
    TaskUi::ClearAndHideInteract();
}

BW_REGISTER_COMPONENT(Cubourd)
