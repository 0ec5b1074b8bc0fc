/*
 * Configures a player door whose leaves open six times faster than they shut.
 */
#include "world/Door.h"

Door::Door()
    : PlayerDoubleDoor({.open = {90.0f, -90.0f, 0.5f}, .shut = {0.0f, 0.0f, 3.0f}, .logs = true}) {}

BW_REGISTER_COMPONENT(Door)
