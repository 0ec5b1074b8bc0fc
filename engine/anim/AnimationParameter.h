#pragma once
#include <string>
#include <utility>

#include "engine/scene/Reflection.h"

namespace bw {

enum class AnimationParameterType { Bool, Trigger, Float, Int };

template <>
struct EnumNames<AnimationParameterType> {
    static constexpr std::pair<const char*, AnimationParameterType> names[] = {
        {"bool", AnimationParameterType::Bool},
        {"trigger", AnimationParameterType::Trigger},
        {"float", AnimationParameterType::Float},
        {"int", AnimationParameterType::Int},
    };
};

// A parameter an animation controller declares with its starting value. Parameters that are
// not declared start as false / unset / 0 when first used.
struct AnimationParameter {
    std::string name;
    AnimationParameterType type = AnimationParameterType::Bool;
    bool defaultBool = false;
    float defaultFloat = 0.0f;
    int defaultInt = 0;

    template <class B>
    static void Describe(B& t) {
        t.field("name", &AnimationParameter::name);
        t.field("type", &AnimationParameter::type);
        t.field("defaultBool", &AnimationParameter::defaultBool);
        t.field("defaultFloat", &AnimationParameter::defaultFloat);
        t.field("defaultInt", &AnimationParameter::defaultInt);
    }
};

}  // namespace bw
