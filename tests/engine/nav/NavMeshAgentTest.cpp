/*
 * Walks NavMeshAgent objects over a small yard and checks the navigation mesh beneath them. The
 * fixture lays out a ground box and a block; a test adds an agent, gives it a destination and runs
 * engine frames until it arrives. Other tests ask the NavMesh directly what counts as ground, when
 * it builds and which settings it refuses. The mesh is reached through NavMesh::Current(), so
 * boxes added after it was built need MarkDirty before the next plan.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"

using namespace bw;

namespace {

struct NavMeshAgentTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        Log::SetEcho(false);
        // Some tests search the log for an error, so lines from an earlier test must not be there
        // to match.
        Log::ClearRecent();
        // The box is 1 high and centred at -0.5, which puts the walking surface at y = 0; it
        // reaches 15 each way from the middle.
        Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
        // A block in the middle of the yard.
        Box("Block", {0, 1, 0}, {4, 2, 4});
    }
    SceneObject* Box(const std::string& name, glm::vec3 center, glm::vec3 size) {
        SceneObject* o = engine.CreateObject(name);
        o->transform().setLocalPosition(center);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    NavMeshAgent* Agent(glm::vec3 at) {
        SceneObject* o = engine.CreateObject("Girl");
        o->transform().setLocalPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    // Frames until the agent arrives; records how close it came to the block's middle.
    bool WalkUntilArrived(NavMeshAgent* a, float seconds, float* closest = nullptr) {
        // Simulated time, not real time: 20 seconds is at most 1200 frames. Running out of them
        // returns false.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            engine.Frame(1.0 / 60.0);
            glm::vec3 p = a->transform().position();
            // Takes the larger of |x| and |z|, which fits the block's square outline: at (3, 0, 1)
            // the agent is 3 from the middle, 1 off the side. The caller has to start closest at a
            // large value.
            if (closest) *closest = std::min(*closest, std::max(std::fabs(p.x), std::fabs(p.z)));
            if (a->hasArrived()) return true;
        }
        return false;
    }
};

TEST_F(NavMeshAgentTest, WalksToThreeDestinationsAroundTheBlock) {
    auto* girl = Agent({0, 0, -8});
    girl->stoppingDistance = 0.3f;
    // The straight line to the first stop runs through the block, so the agent has to go round.
    // Each later leg starts where the one before ended.
    const glm::vec3 stops[] = {{0, 0, 8}, {8, 0, 0}, {-6, 0, -6}};
    for (const auto& target : stops) {
        ASSERT_TRUE(girl->SetDestination(target));
        EXPECT_TRUE(girl->hasPath());
        EXPECT_GT(girl->remainingDistance(), 0.0f);
        float closest = 1e9f;
        ASSERT_TRUE(WalkUntilArrived(girl, 20.0f, &closest))
            << "towards " << target.x << "," << target.z;
        glm::vec3 p = girl->transform().position();
        // Height is left out of the distance; the 0.05 is slack on the stopping distance.
        EXPECT_LE(glm::distance(glm::vec3(p.x, 0, p.z), target), 0.3f + 0.05f);
        EXPECT_NEAR(p.y, 0.0f, 0.2f) << "walks on the ground";
        // The block reaches 2 from its middle; the mesh keeps the agent's radius (0.5) off its
        // sides, less a little where the mesh's outline rounds the block's corners.
        EXPECT_GE(closest, 2.0f + 0.25f) << "cut through the block";
        // Arriving drops the path but keeps the answer that it led all the way.
        EXPECT_TRUE(girl->pathComplete());
        EXPECT_FALSE(girl->hasPath());
        EXPECT_EQ(glm::length(girl->velocity()), 0.0f);
    }
}

TEST_F(NavMeshAgentTest, GoesNoFasterThanItsSpeedAndFacesTheWay) {
    auto* girl = Agent({-10, 0, -10});
    girl->speed = 2.0f;
    // At 100 the agent reaches its speed of 2 in 0.02 s, about one frame, so 120 frames cover
    // close to 2 s * 2 = 4 units, from z = -10 to about -6.
    girl->acceleration = 100.0f;
    ASSERT_TRUE(girl->SetDestination({-10, 0, 10}));
    float fastest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        engine.Frame(1.0 / 60.0);
        fastest = std::max(fastest, glm::length(girl->velocity()));
    }
    EXPECT_NEAR(fastest, 2.0f, 0.01f);
    EXPECT_NEAR(girl->transform().position().z, -10 + 2.0f * 2.0f, 0.3f);
    EXPECT_GT(girl->transform().forward().z, 0.99f) << "turned to walk along +Z";
}

TEST_F(NavMeshAgentTest, RefusesDestinationsOffTheMeshAndStopsNearUnreachableOnes) {
    auto* girl = Agent({0, 0, -8});
    EXPECT_FALSE(girl->SetDestination({200, 0, 200}));
    EXPECT_FALSE(girl->hasPath());
    // A platform standing alone, 3 up: no way onto it.
    Box("Platform", {10, 1.5f, 10}, {4, 3, 4});
    // Without this the plan could still come from a mesh that knows nothing of the platform.
    NavMesh::Current().MarkDirty();
    // The platform's top, at 1.5 + 1.5 = 3, is on the mesh but joined to nothing. The destination
    // is accepted, pathComplete tells that the path falls short, and the agent still arrives at
    // the path's end.
    ASSERT_TRUE(girl->SetDestination({10, 3, 10}));
    EXPECT_FALSE(girl->pathComplete());
    ASSERT_TRUE(WalkUntilArrived(girl, 20.0f));
    glm::vec3 p = girl->transform().position();
    EXPECT_LT(p.y, 0.5f) << "stays on the ground";
    // The platform reaches 2 from its middle, so under 4 means the agent came up close to it.
    EXPECT_LT(glm::distance(glm::vec3(p.x, 0, p.z), glm::vec3(10, 0, 10)), 4.0f);
}

TEST_F(NavMeshAgentTest, AnAgentOffTheMeshCantPlanAndSaysSo) {
    auto* lost = Agent({100, 0, 100});
    EXPECT_FALSE(lost->SetDestination({0, 0, 8}));
    EXPECT_TRUE(
        Log::Contains("NavMeshAgent on /Girl: SetDestination needs the agent on a "
                      "navigation mesh",
                      true));
    // Warp puts the agent back on the mesh, after which the same call works.
    EXPECT_TRUE(lost->Warp({5, 0, 5}));
    EXPECT_TRUE(lost->isOnNavMesh());
    EXPECT_TRUE(lost->SetDestination({8, 0, 8}));
}

TEST_F(NavMeshAgentTest, TheMeshIgnoresTriggersBodiesAndCharacters) {
    // None of these may punch a hole in the yard.
    SceneObject* zone = Box("Zone", {-8, 1, 8}, {3, 2, 3});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Box("Crate", {8, 0.5f, 8}, {3, 1, 3})->AddComponent<RigidBody>();
    SceneObject* teacher = engine.CreateObject("Teacher");
    teacher->transform().setLocalPosition({8, 0, -8});
    teacher->AddComponent<CharacterController>()->center = {0, 1, 0};
    NavMesh& nav = NavMesh::Current();
    ASSERT_TRUE(nav.Build());
    for (glm::vec3 spot : {glm::vec3(-8, 0, 8), glm::vec3(8, 0, 8), glm::vec3(8, 0, -8)}) {
        glm::vec3 on;
        // The search distance is shorter than the 1.5 that the zone and the crate reach from their
        // middles, so a hole cut for either would leave nothing to find.
        ASSERT_TRUE(nav.SamplePosition(spot, 0.5f, on));
        EXPECT_NEAR(on.y, 0.0f, 0.2f);
    }
    glm::vec3 on;
    // The block reaches 2 each way and its top is 2 up, so nothing walkable lies within 1 of this
    // point.
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 1.0f, on)) << "the block is not walkable ground";
}

TEST_F(NavMeshAgentTest, BuildsWhenASceneWithAnAgentLoads) {
    engine.RegisterSceneBuilder("Yard", [](Scene& s, std::string&) {
        SceneObject* g = s.CreateObject("Ground");
        g->transform().setLocalPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {10, 1, 10};
        s.CreateObject("Girl")->AddComponent<NavMeshAgent>();
        return true;
    });
    // Nothing here asks for a path or a build; loading a scene that holds an agent has to be
    // enough.
    ASSERT_TRUE(engine.LoadSceneNow("Yard"));
    NavMesh& nav = NavMesh::Current();
    EXPECT_TRUE(nav.built());
    EXPECT_GT(nav.polygonCount(), 0);
    unsigned g = nav.generation();
    EXPECT_TRUE(nav.EnsureBuilt());
    EXPECT_EQ(nav.generation(), g) << "no rebuild without a change";
}

TEST_F(NavMeshAgentTest, BadSettingsGiveAnErrorNotAMesh) {
    NavMesh::Settings s;
    s.cellSize = 0.0f;
    NavMesh::Current().SetSettings(s);
    EXPECT_FALSE(NavMesh::Current().Build());
    EXPECT_TRUE(Log::Contains("navigation mesh: the settings are not usable sizes", true));
    s.cellSize = 0.001f;  // a 30 m yard in 1 mm cells
    NavMesh::Current().SetSettings(s);
    // 30 / 0.001 is 30,000 cells a side, 900 million in all; the build has to refuse instead of
    // trying. With no mesh, the agent can't plan either.
    EXPECT_FALSE(NavMesh::Current().Build());
    auto* girl = Agent({0, 0, -8});
    EXPECT_FALSE(girl->SetDestination({0, 0, 8}));
}

}  // namespace
