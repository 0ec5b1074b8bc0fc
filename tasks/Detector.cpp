#include "tasks/Detector.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/GameplayHandler.h"
#include "game/Levels.h"
#include "tasks/Iclickable.h"
#include "tasks/TaskUi.h"

void Detector::OnTriggerEnter(bw::Collider& other) {
    // Only the object just approached may answer the interact button.
    TaskUi::ClearInteract();
    bw::SceneObject& touched = *other.gameObject();
    bw::Log::Info(touched.name);
    if (auto* item = touched.GetComponent<Iclickable>()) {
        TaskUi::ShowControls(false);
        item->OnClick();
    }
    // The finish point counts on its first entry of the play; walking out and in again
    // changes nothing.
    GameplayHandler& gh = *GameplayHandler::instance;
    if (Levels* level = gh.ChosenLevel(); level && level->FinishPoint == &touched)
        gh.CheckpointFrom(touched);
}

void Detector::OnTriggerExit(bw::Collider& other) {
    if (auto* item = other.gameObject()->GetComponent<Iclickable>()) {
        bw::Log::DebugError("Exit");
        item->Disable();
    }
}

BW_REGISTER_COMPONENT(Detector)
