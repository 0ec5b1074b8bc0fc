/*
 * Ends the level at count 1; a later count does nothing here.
 */
#include "game/Level5.h"

#include "game/UIManager.h"

void Level5::CheckPoint(int checkpoint) {
    if (checkpoint == kFinalCheckpoint) UIManager::instance->OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level5)
