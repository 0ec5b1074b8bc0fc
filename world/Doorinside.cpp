/*
 * Configures a timed door that stays shut when a late wait ends.
 */
#include "world/Doorinside.h"

Doorinside::Doorinside()
    : TimedDoubleDoor({.open = {90.0f, -90.0f, 1.0f}, .shut = {0.0f, 0.0f, 1.0f}}) {}

BW_REGISTER_COMPONENT(Doorinside)
