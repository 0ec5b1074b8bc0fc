#pragma once
#include "world/DoubleDoor.h"

// A double door for the teacher that swings the other way round, open and shut in a second.
class Door1 : public PlayerDoubleDoor {
public:
    bw::Ref<bw::SceneObject> Door11;
    bw::Ref<bw::SceneObject> Door2;

    Door1();

    template <class B>
    static void Describe(B& t) {
        t.field("Door11", &Door1::Door11);
        t.field("Door2", &Door1::Door2);
    }

private:
    Leaves leaves() const override { return {Door11, Door2}; }
};
