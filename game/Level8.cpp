/*
 * Ignores checkpoint counts until one equals kFinalCheckpoint, then completes the level.
 */
#include "game/Level8.h"

#include "game/UIManager.h"

void Level8::CheckPoint(int checkpoint) {
    if (checkpoint == kFinalCheckpoint) UIManager::instance->OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level8)
