#pragma once
#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

// Marks a level that takes no checkpoints at all (its tasks end it themselves).
class Level14 : public bw::Component {};
