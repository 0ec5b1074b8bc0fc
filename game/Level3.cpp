/*
 * Compares each reported count with kFinalCheckpoint and ends the level on a match.
 */
#include "game/Level3.h"

#include "game/UIManager.h"

void Level3::CheckPoint(int checkpoint) {
    if (checkpoint == kFinalCheckpoint) UIManager::instance->OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level3)
