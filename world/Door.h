#pragma once
#include "world/DoubleDoor.h"

// A double door for the teacher: swings open fast when the player walks in, closes slowly
// when they walk out.
class Door : public PlayerDoubleDoor {
public:
    bw::Ref<bw::SceneObject> Door1;
    bw::Ref<bw::SceneObject> Door2;

    Door();

    template <class B>
    static void Describe(B& t) {
        t.field("Door1", &Door::Door1);
        t.field("Door2", &Door::Door2);
    }

private:
    Leaves leaves() const override { return {Door1, Door2}; }
};
