#pragma once
#include <utility>

#include "engine/scene/Reflection.h"

// The axle a wheel sits on; only front wheels steer.
enum class Axel { Front = 0, Rear = 1 };

namespace bw {
template <>
struct EnumNames<Axel> {
    static constexpr std::pair<const char*, Axel> names[] = {{"Front", Axel::Front},
                                                             {"Rear", Axel::Rear}};
};
}  // namespace bw
