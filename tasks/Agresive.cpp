#include "tasks/Agresive.h"

#include "tasks/TaskUi.h"

void Agresive::OnClick() {
    Dialouge->SetActive(true);
    StartCoroutine(Wait());
}

bw::Routine Agresive::Wait() {
    co_await bw::WaitForSeconds{kSpeechSeconds};
    Dialouge->SetActive(false);
    // The detector hid the controls on approach; without them the teacher could not leave.
    TaskUi::ShowControls(true);
}

// Walking away does not cut the speech short.
void Agresive::Disable() {}

BW_REGISTER_COMPONENT(Agresive)
