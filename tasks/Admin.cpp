/*
 * Opens the speech panel on approach and, 13 or 15 seconds later, lays the trail, returns the
 * controls and shows the next place.
 */
#include "tasks/Admin.h"

#include "game/GameManager.h"
#include "tasks/TaskUi.h"

void Admin::OnClick() {
    // Without a first checkpoint only the hiding is skipped.
    if (auto* here = Checkpoint(0)) TaskUi::HideFirstChild(**here);
    Dialouge->SetActive(true);
    double speech = GameManager::instance->LevelSelected == kLongSpeechLevel ? kLongSpeechSeconds
                                                                             : kSpeechSeconds;
    Invoke("dresspanel", speech, [this] { dresspanel(); });
}

void Admin::dresspanel() {
    StartCoroutine(DrawFootPrints());
    TaskUi::ShowControls(true);
    ShowNextPlace();
}

void Admin::Disable() {
    TaskUi::ClearAndHideInteract();
}

BW_REGISTER_COMPONENT(Admin)
