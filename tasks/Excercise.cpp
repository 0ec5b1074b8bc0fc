/*
 * Approach opens the speech and, after a wait, offers the interact button; the tap starts a chain
 * of Invoke steps in which each move schedules the next, ending in level completion.
 */
#include "tasks/Excercise.h"

#include "game/UIManager.h"
#include "tasks/TaskUi.h"

void Excercise::OnClick() {
    Dialouge->SetActive(true);
    StartCoroutine(wait());
}

bw::Routine Excercise::wait() {
    co_await bw::WaitForSeconds{kSpeechSeconds};
    TaskUi::Offer(*this, Excer, [this] { dATA(); });
}

void Excercise::Everyone(const char* trigger) {
    for (auto& student : Stuident)
        student->SetTrigger(trigger);
}

void Excercise::dATA() {
    TaskUi::ShowInteract(false);
    Everyone("Air");
    Invoke("dATA1", kMoveSeconds, [this] { dATA1(); });
}

void Excercise::dATA1() {
    Everyone("Swing");
    Invoke("dATA2", kMoveSeconds, [this] { dATA2(); });
}

// Last move: it starts 3 + 3 = 6 s after the tap and the win comes at 16 s.
void Excercise::dATA2() {
    Everyone("Cycle");
    Invoke("Compl", kLastMoveSeconds, [this] { Compl(); });
}

void Excercise::Compl() {
    UIManager::instance->OnLevelComplete();
}

void Excercise::Disable() {}

BW_REGISTER_COMPONENT(Excercise)
