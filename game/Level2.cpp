/*
 * Completes the level on the one count equal to kFinalCheckpoint.
 */
#include "game/Level2.h"

#include "game/UIManager.h"

void Level2::CheckPoint(int checkpoint) {
    if (checkpoint == kFinalCheckpoint) UIManager::instance->OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level2)
