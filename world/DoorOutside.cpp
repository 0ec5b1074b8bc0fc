#include "world/DoorOutside.h"

// This door's closed pose faces backwards.
DoorOutside::DoorOutside()
    : TimedDoubleDoor({.open = {-90.0f, 90.0f, 1.0f},
                       .shut = {-180.0f, -180.0f, 1.0f},
                       .reopensWhenShut = true}) {}

BW_REGISTER_COMPONENT(DoorOutside)
