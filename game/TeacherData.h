#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// One teacher of the gameplay scene: the model shown when that teacher was chosen.
struct TeacherData {
    bw::Ref<bw::SceneObject> TeacherNo;

    template <class B>
    static void Describe(B& t) {
        t.field("TeacherNo", &TeacherData::TeacherNo);
    }
};
