#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/gl/StaticShadows.h"

using namespace bw;

namespace {

// Three walls and a mesh, each caster drawn by its own owner.
struct World {
    int owners[3] = {};
    int mesh = 0, otherMesh = 0;
    glm::mat4 sun = glm::ortho(-20.0f, 20.0f, -20.0f, 20.0f, -60.0f, 60.0f);
    std::vector<glm::mat4> at = {glm::translate(glm::mat4(1.0f), {0, 0, 0}),
                                 glm::translate(glm::mat4(1.0f), {4, 0, 0}),
                                 glm::translate(glm::mat4(1.0f), {0, 0, 4})};
    StaticShadows still;

    // One frame with every wall; what came from the copy, and whether it was drawn again.
    struct Frame {
        std::vector<bool> fromCopy;
        bool redraw;
    };
    Frame Run(int skip = -1) {
        Frame f;
        still.Begin(sun);
        for (int i = 0; i < 3; ++i)
            f.fromCopy.push_back(i != skip && still.Add({&owners[i], 0}, &mesh, at[i]));
        f.redraw = still.End();
        return f;
    }
    void Settle() {
        for (uint32_t i = 0; i <= StaticShadows::kSettleFrames; ++i)
            Run();
    }
};

}  // namespace

TEST(StaticShadowsTest, StillCastersJoinTheCopyOnceSettledAndItIsNotRedrawnWhileNothingMoves) {
    World w;
    // Not yet settled: drawn as movers; the (empty) copy is made once.
    EXPECT_TRUE(w.Run().redraw);
    for (uint32_t i = 1; i < StaticShadows::kSettleFrames; ++i) {
        World::Frame f = w.Run();
        EXPECT_FALSE(f.redraw) << i;
        EXPECT_EQ(f.fromCopy, std::vector<bool>({false, false, false})) << i;
    }
    World::Frame joined = w.Run();
    EXPECT_TRUE(joined.redraw);
    EXPECT_EQ(joined.fromCopy, std::vector<bool>({true, true, true}));
    EXPECT_EQ(w.still.stillCount(), 3u);
    for (int i = 0; i < 100; ++i) {
        World::Frame f = w.Run();
        EXPECT_FALSE(f.redraw) << i;
        EXPECT_EQ(f.fromCopy, std::vector<bool>({true, true, true})) << i;
    }
}

TEST(StaticShadowsTest, TheCopyIsRedrawnWhenAStillCasterMovesChangesMeshOrGoesAndWhenTheMapMoves) {
    struct Case {
        const char* what;
        void (*change)(World&);
        int skip;                // the caster left out of the frame, -1 none
        std::vector<bool> then;  // which come from the copy in the frame of the change
    };
    const Case cases[] = {
        {"a wall moves",
         [](World& w) {
             w.at[1] = glm::translate(w.at[1], {0, 0.01f, 0});
         },
         -1,
         {true, false, true}},
        {"a wall turns",
         [](World& w) {
             w.at[2] = glm::rotate(w.at[2], 0.1f, {0, 1, 0});
         },
         -1,
         {true, true, false}},
        {"the map moves",
         [](World& w) {
             w.sun = glm::translate(w.sun, {5, 0, 0});
         },
         -1,
         {true, true, true}},
        {"a wall is hidden", [](World&) {}, 0, {false, true, true}},
    };
    for (const Case& c : cases) {
        World w;
        w.Settle();
        ASSERT_FALSE(w.Run().redraw) << c.what;
        c.change(w);
        World::Frame f = w.Run(c.skip);
        EXPECT_TRUE(f.redraw) << c.what;
        EXPECT_EQ(f.fromCopy, c.then) << c.what;
        // The frame after, with nothing more changed, needs no redraw until a mover settles.
        World::Frame next = w.Run(c.skip);
        EXPECT_FALSE(next.redraw) << c.what;
    }
    // Another mesh under the same owner is a new solid there.
    World w;
    w.Settle();
    w.still.Begin(w.sun);
    EXPECT_TRUE(w.still.Add({&w.owners[0], 0}, &w.mesh, w.at[0]));
    EXPECT_FALSE(w.still.Add({&w.owners[1], 0}, &w.otherMesh, w.at[1]));
    EXPECT_TRUE(w.still.Add({&w.owners[2], 0}, &w.mesh, w.at[2]));
    EXPECT_TRUE(w.still.End());
}

TEST(StaticShadowsTest, AMoverSettlesBackIntoTheCopyAndBodiesNeverDo) {
    World w;
    w.Settle();
    glm::mat4 pose(1.0f);
    // A wall that keeps moving is never in the copy and never causes a redraw after leaving it.
    int redraws = 0;
    for (int i = 0; i < 200; ++i) {
        w.at[1] = glm::translate(w.at[1], {0.01f, 0, 0});
        w.still.Begin(w.sun);
        w.still.Add({&w.owners[0], 0}, &w.mesh, w.at[0]);
        EXPECT_FALSE(w.still.Add({&w.owners[1], 0}, &w.mesh, w.at[1]));
        w.still.Add({&w.owners[2], 0}, &w.mesh, w.at[2]);
        // Body parts have no owner: posed every frame, even when they happen not to move.
        EXPECT_FALSE(w.still.Add({nullptr, 0}, &w.mesh, pose));
        redraws += w.still.End() ? 1 : 0;
    }
    EXPECT_EQ(redraws, 1);  // the frame it left the copy
    // Once it stops, it joins the copy again, with one redraw.
    redraws = 0;
    for (uint32_t i = 0; i <= StaticShadows::kSettleFrames; ++i)
        redraws += w.Run().redraw ? 1 : 0;
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(w.Run().fromCopy, std::vector<bool>({true, true, true}));
}

TEST(StaticShadowsTest, ACasterDrawnTwiceInAFrameIsFollowedOnceAndResetForgetsEverything) {
    World w;
    w.Settle();
    w.still.Begin(w.sun);
    EXPECT_TRUE(w.still.Add({&w.owners[0], 0}, &w.mesh, w.at[0]));
    // The same owner and part again, elsewhere: drawn fresh, the first stays in the copy.
    EXPECT_FALSE(w.still.Add({&w.owners[0], 0}, &w.mesh, w.at[1]));
    w.still.Add({&w.owners[1], 0}, &w.mesh, w.at[1]);
    w.still.Add({&w.owners[2], 0}, &w.mesh, w.at[2]);
    EXPECT_FALSE(w.still.End());
    EXPECT_EQ(w.Run().fromCopy, std::vector<bool>({true, true, true}));

    w.still.Reset();
    World::Frame f = w.Run();
    EXPECT_TRUE(f.redraw);
    EXPECT_EQ(f.fromCopy, std::vector<bool>({false, false, false}));
    EXPECT_EQ(w.still.stillCount(), 0u);
}

TEST(StaticShadowsTest, PatchesToPutBackMergeWhenTheyOverlapAndBecomeOneWhenTooMany) {
    DirtyRects d;
    d.Add({10, 10, 20, 20});
    d.Add({30, 30, 40, 40});
    d.Add({0, 0, 0, 5});  // empty
    EXPECT_EQ(d.rects().size(), 2u);
    // Bridging both: all three become one.
    d.Add({15, 15, 35, 35});
    ASSERT_EQ(d.rects().size(), 1u);
    EXPECT_EQ(d.rects()[0], glm::ivec4(10, 10, 40, 40));
    // Touching edges (ends are past the last texel) do not overlap.
    d.Add({40, 10, 50, 20});
    EXPECT_EQ(d.rects().size(), 2u);
    d.Clear();
    for (int i = 0; i <= static_cast<int>(DirtyRects::kMax); ++i)
        d.Add({i * 10, 0, i * 10 + 5, 5});
    ASSERT_EQ(d.rects().size(), 1u);
    EXPECT_EQ(d.rects()[0], glm::ivec4(0, 0, static_cast<int>(DirtyRects::kMax) * 10 + 5, 5));
}
