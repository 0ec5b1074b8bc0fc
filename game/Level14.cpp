/*
 * Registers a component that isn't a LevelInt, so it receives no checkpoint counts.
 */
#include "game/Level14.h"

BW_REGISTER_COMPONENT(Level14)
