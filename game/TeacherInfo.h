/*
 * Holds one selectable teacher's stage object, coin price and display name, and lists them under
 * string names for a reflection visitor.
 */
#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// A teacher on the selection stage.
struct TeacherInfo {
    bw::Ref<bw::SceneObject> Players;
    int Price = 0;
    std::string Name;

    template <class B>
    static void Describe(B& t) {
        t.field("Players", &TeacherInfo::Players);
        t.field("Price", &TeacherInfo::Price);
        t.field("Name", &TeacherInfo::Name);
    }
};
