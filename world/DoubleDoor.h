#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

// Where the two leaves of a double door turn to (headings in degrees about Y) and how long
// the turn takes.
struct LeafSwing {
    float yaw = 0.0f;
    float yaw1 = 0.0f;
    float seconds = 1.0f;
};

// Starts both leaves turning; a turn made later wins over one still running.
void SwingLeaves(const bw::Ref<bw::SceneObject>& leaf, const bw::Ref<bw::SceneObject>& leaf1,
                 const LeafSwing& to);

// A double door that moves for the player only: it opens when they walk in and shuts when
// they walk out. Each door type names its leaf fields itself (scene files set them by name).
class PlayerDoubleDoor : public bw::Component {
public:
    void OnTriggerEnter(bw::Collider& other) override;
    void OnTriggerExit(bw::Collider& other) override;

protected:
    struct Moves {
        LeafSwing open;
        LeafSwing shut;
        // Writes "Door" as an error line on every move the player makes it do.
        bool logs = false;
    };
    struct Leaves {
        const bw::Ref<bw::SceneObject>& leaf;
        const bw::Ref<bw::SceneObject>& leaf1;
    };
    explicit PlayerDoubleDoor(const Moves& moves) : moves_(moves) {}
    virtual Leaves leaves() const = 0;

private:
    void Move(bw::Collider& other, const LeafSwing& to);
    Moves moves_;
};

// A door that opens for anything that enters and, five seconds after each entry, shuts if it
// is still open; a wait that finds it already shut may swing it open again.
class TimedDoubleDoor : public bw::Component {
public:
    // Opened and not yet shut; shared by every pending wait.
    bool trigger = false;
    bw::Ref<bw::SceneObject> Door;
    bw::Ref<bw::SceneObject> Door1;
    float openAngle = 90.0f;
    float openAngle1 = -90.0f;

    void OnTriggerEnter(bw::Collider& other) override;

    template <class B>
    static void Describe(B& t) {
        t.field("trigger", &TimedDoubleDoor::trigger);
        t.field("Door", &TimedDoubleDoor::Door);
        t.field("Door1", &TimedDoubleDoor::Door1);
        t.field("openAngle", &TimedDoubleDoor::openAngle);
        t.field("openAngle1", &TimedDoubleDoor::openAngle1);
    }

protected:
    struct Moves {
        LeafSwing open;
        LeafSwing shut;
        bool reopensWhenShut = false;
    };
    explicit TimedDoubleDoor(const Moves& moves) : moves_(moves) {}

private:
    bw::Routine wait();
    Moves moves_;
};
