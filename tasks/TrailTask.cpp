/*
 * Runs the stepped trail for places built on TrailTask and switches their markers: entry 0 off
 * when the trail ends, entry 1 on when asked.
 */
#include "tasks/TrailTask.h"

#include "game/DesignerArray.h"
#include "tasks/FootprintTrail.h"

bw::Routine TrailTask::DrawFootPrints() {
    return FootprintTrail::Stepped(*this, FootPrintHelper, Footsteps, [this] {
        if (auto* here = Checkpoint(0)) (*here)->SetActive(false);
    });
}

bw::Ref<bw::SceneObject>* TrailTask::Checkpoint(int index) {
    return DesignerArray::At(checkpoints, index, checkpointsName_);
}

void TrailTask::ShowNextPlace() {
    // A list without a second entry lights nothing.
    if (auto* next = Checkpoint(1)) (*next)->SetActive(true);
}
