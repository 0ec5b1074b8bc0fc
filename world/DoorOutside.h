#pragma once
#include "world/DoubleDoor.h"

// A timed door facing the other way: opens for anything that enters; five seconds later it
// shuts, or, if an earlier wait already shut it, swings open again.
class DoorOutside : public TimedDoubleDoor {
public:
    DoorOutside();
};
