/*
 * Completes the level only at the checkpoint numbered kFinalCheckpoint.
 */
#include "game/Level10.h"

#include "game/UIManager.h"

void Level10::CheckPoint(int checkpoint) {
    if (checkpoint == kFinalCheckpoint) UIManager::instance->OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level10)
