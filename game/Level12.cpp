/*
 * Implements the checkpoint interface with an empty body, so calls have no effect.
 */
#include "game/Level12.h"

void Level12::CheckPoint(int) {}

BW_REGISTER_COMPONENT(Level12)
