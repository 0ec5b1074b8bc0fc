/*
 * Turns the count equal to kFinalCheckpoint into the UI manager's level completion.
 */
#include "game/Level9.h"

#include "game/UIManager.h"

void Level9::CheckPoint(int checkpoint) {
    if (checkpoint == kFinalCheckpoint) UIManager::instance->OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level9)
