/*
 * Ends the level when the checkpoint number equals kFinalCheckpoint exactly.
 */
#include "game/Level1.h"

#include "game/UIManager.h"

void Level1::CheckPoint(int checkpoint) {
    if (checkpoint == kFinalCheckpoint) UIManager::instance->OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level1)
