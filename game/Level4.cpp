#include "game/Level4.h"

#include "game/DesignerArray.h"
#include "game/GameplayHandler.h"
#include "game/UIManager.h"

void Level4::Start() {
    GameplayHandler::instance->Player->SetActive(false);
    UIManager& ui = *UIManager::instance;
    // From here on every show or hide of the controls acts on the car's.
    ui.ControllerPanel = ui.CarControllerPanel;
    ui.CarsCanvas->SetActive(true);
    if (auto* car = DesignerArray::At(Car, 0, "Level4.Car")) (*car)->SetActive(true);
    Camera->SetActive(true);
}

void Level4::CheckPoint(int checkpoint) {
    if (checkpoint != 1) return;
    UIManager& ui = *UIManager::instance;
    ui.ControllerPanel->SetActive(false);
    ui.OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level4)
