/*
 * Ends the level on a checkpoint call without reading its number.
 */
#include "game/Level11.h"

#include "game/UIManager.h"

void Level11::CheckPoint(int) {
    UIManager::instance->OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level11)
