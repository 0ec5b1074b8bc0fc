/*
 * Configures a player door with equal one-second swings and no log line.
 */
#include "world/Door1.h"

Door1::Door1()
    : PlayerDoubleDoor({.open = {-90.0f, 90.0f, 1.0f}, .shut = {0.0f, 0.0f, 1.0f}, .logs = false}) {
}

BW_REGISTER_COMPONENT(Door1)
