#pragma once
#include "world/DoubleDoor.h"

// A timed door that opens for anything that enters and shuts itself five seconds later.
class Doorinside : public TimedDoubleDoor {
public:
    Doorinside();
};
