// Plays 600 headless frames of level 4 and counts only those frames under callgrind: the scene
// load and the walk up to the level's start happen with collection off, and so does the built-in
// player's part of each frame (its taps and walk_to's steering), so the count is the game's.
// Run it as
//   valgrind --tool=callgrind --collect-atstart=no bench/bellwood_frame_count
// Outside valgrind the client requests do nothing and it just plays the frames.
#include <valgrind/callgrind.h>

#include <cstdio>

#include "bench/GameplayRun.h"

int main() {
    try {
        constexpr int kFrames = 600;
        benchrun::GameplayRun run(4);
        if (!run.Playing()) {
            std::fprintf(stderr, "frame count: level 4 did not start\n");
            return 1;
        }
        int restarts = 0;
        bool counting = false;
        // Off as the player starts, on again as it ends.
        run.aroundPlayer = [&counting](bool) {
            if (counting) CALLGRIND_TOGGLE_COLLECT;
        };
        counting = true;
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < kFrames; ++i) {
            run.engine.Frame(benchrun::kFrame);
            if (run.Done()) {
                CALLGRIND_TOGGLE_COLLECT;
                counting = false;
                run.Enter();
                ++restarts;
                counting = true;
                CALLGRIND_TOGGLE_COLLECT;
            }
        }
        counting = false;
        CALLGRIND_TOGGLE_COLLECT;
        std::printf("{\"frames\": %d, \"restarts\": %d}\n", kFrames, restarts);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frame count: %s\n", e.what());
        return 1;
    }
}
