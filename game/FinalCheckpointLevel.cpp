/*
 * Defines the level end that the checkpoint scripts share and registers each of those scripts as a
 * component.
 */
#include "game/FinalCheckpointLevel.h"

#include "game/UIManager.h"

void CompleteTheLevel() {
    UIManager::instance->OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level1)
BW_REGISTER_COMPONENT(Level2)
BW_REGISTER_COMPONENT(Level3)
BW_REGISTER_COMPONENT(Level5)
BW_REGISTER_COMPONENT(Level7)
BW_REGISTER_COMPONENT(Level8)
BW_REGISTER_COMPONENT(Level9)
BW_REGISTER_COMPONENT(Level10)
