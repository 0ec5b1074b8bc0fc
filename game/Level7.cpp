/*
 * Passes completion to the UI manager once the count equals kFinalCheckpoint.
 */
#include "game/Level7.h"

#include "game/UIManager.h"

void Level7::CheckPoint(int checkpoint) {
    if (checkpoint == kFinalCheckpoint) UIManager::instance->OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level7)
