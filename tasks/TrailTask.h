#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "tasks/Iclickable.h"

// A place on the level's way that lays the footprints on to the next one. Each kind still
// names these fields in its own Describe.
class TrailTask : public bw::Component, public Iclickable {
public:
    // [0] this place's marker (taken down when the trail is out), [1] the next place.
    std::vector<bw::Ref<bw::SceneObject>> checkpoints;
    std::vector<bw::Ref<bw::SceneObject>> Footsteps;

    // A footprint every 0.5 s; 0.1 s after the last one this place's marker goes.
    bw::Routine DrawFootPrints();

protected:
    // `checkpointsName` ("Bag.checkpoints") names the list in error lines.
    explicit TrailTask(const char* checkpointsName) : checkpointsName_(checkpointsName) {}

    // checkpoints[index]; null (one error line) when the list is too short.
    bw::Ref<bw::SceneObject>* Checkpoint(int index);
    void ShowNextPlace();

private:
    const char* checkpointsName_;
    int FootPrintHelper = 0;
};
