/*
 * Shows the bag at start and completes the level at count 2, letting count 1 pass.
 */
#include "game/Level6.h"

#include "game/UIManager.h"

void Level6::Start() {
    Bag->SetActive(true);
}

void Level6::CheckPoint(int checkpoint) {
    if (checkpoint == kFinalCheckpoint) UIManager::instance->OnLevelComplete();
}

BW_REGISTER_COMPONENT(Level6)
