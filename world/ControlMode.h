#pragma once
#include <utility>

#include "engine/scene/Reflection.h"

// Which kind of controls the car was set up for.
enum class ControlMode { Keyboard = 0, Buttons = 1 };

namespace bw {
template <>
struct EnumNames<ControlMode> {
    static constexpr std::pair<const char*, ControlMode> names[] = {
        {"Keyboard", ControlMode::Keyboard}, {"Buttons", ControlMode::Buttons}};
};
}  // namespace bw
