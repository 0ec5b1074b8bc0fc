#pragma once
#include <utility>

#include "engine/scene/Reflection.h"

// Which kind of controls the teacher was set up for.
enum class ControllerType { keyboard = 0, Mobile = 1 };

namespace bw {
template <>
struct EnumNames<ControllerType> {
    static constexpr std::pair<const char*, ControllerType> names[] = {
        {"keyboard", ControllerType::keyboard}, {"Mobile", ControllerType::Mobile}};
};
}  // namespace bw
