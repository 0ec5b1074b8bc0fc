#pragma once
#include <utility>

#include "engine/scene/Reflection.h"

namespace bw {

enum class HairStyle { None, Short, Long, Bun };

template <>
struct EnumNames<HairStyle> {
    static constexpr std::pair<const char*, HairStyle> names[] = {{"none", HairStyle::None},
                                                                  {"short", HairStyle::Short},
                                                                  {"long", HairStyle::Long},
                                                                  {"bun", HairStyle::Bun}};
};

// Which material slot each region of the standard body is drawn with. Two regions may share a
// slot (a one-piece dress: top and bottom the same slot), so one texture change reaches both.
struct BodySlots {
    int skin = 0;
    int hair = 1;
    int top = 2;
    int bottom = 3;
    int shoes = 4;

    template <class B>
    static void Describe(B& t) {
        t.field("skin", &BodySlots::skin);
        t.field("hair", &BodySlots::hair);
        t.field("top", &BodySlots::top);
        t.field("bottom", &BodySlots::bottom);
        t.field("shoes", &BodySlots::shoes);
    }
};

}  // namespace bw
