#include "tasks/Admin.h"

#include "game/DesignerArray.h"
#include "game/GameManager.h"
#include "tasks/FootprintTrail.h"
#include "tasks/TaskUi.h"

void Admin::OnClick() {
    if (auto* here = DesignerArray::At(checkpoints, 0, "Admin.checkpoints"))
        TaskUi::HideFirstChild(**here);
    Dialouge->SetActive(true);
    double speech = GameManager::instance->LevelSelected == kLongSpeechLevel ? kLongSpeechSeconds
                                                                             : kSpeechSeconds;
    Invoke("dresspanel", speech, [this] { dresspanel(); });
}

void Admin::dresspanel() {
    StartCoroutine(DrawFootPrints());
    TaskUi::ShowControls(true);
    if (auto* next = DesignerArray::At(checkpoints, 1, "Admin.checkpoints"))
        (*next)->SetActive(true);
}

bw::Routine Admin::DrawFootPrints() {
    return FootprintTrail::Stepped(*this, FootPrintHelper, Footsteps, [this] {
        if (auto* here = DesignerArray::At(checkpoints, 0, "Admin.checkpoints"))
            (*here)->SetActive(false);
    });
}

void Admin::Disable() {
    TaskUi::ClearAndHideInteract();
}

BW_REGISTER_COMPONENT(Admin)
