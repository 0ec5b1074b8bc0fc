// walk_to: the teacher is steered to an object through the input axes alone, along a path over
// the navigation mesh, pausing while the on-screen controls are hidden and waiting for a door.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/WalkTo.h"
#include "engine/nav/NavMesh.h"
#include "game/UIManager.h"
#include "tests/world/WorldFixture.h"

namespace {

float FlatDistance(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

struct WalkToTest : worldtest::WorldFixture {
    Teacher t;
    bw::SceneObject* goal = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        Ground(60.0f);
        // Doors and people are not walked round: the mesh is made of ground and walls.
        bw::NavMesh::Settings nav;
        nav.agentRadius = 0.35f;
        nav.layerMask = bw::LayerMask::GetMask({"Ground", "Wall"});
        engine.Service<bw::NavMesh>().SetSettings(nav);
        // A wall across the straight way from the west edge, open at its east end.
        Box("Wall", {-13, 1.5f, 5}, {34, 3, 0.3f}, "Wall");
        t = MakeTeacher({0, 0, 0});
        t.tpp->speed = 2.0f;
        goal = engine.CreateObject("Goal");
        goal->transform().setLocalPosition({0, 0, 10});
        bw::Physics::SyncTransforms();
    }
    WalkTo& walk() { return WalkTo::Of(engine); }
    float Stick() {
        return std::fabs(input().GetAxis("Horizontal")) + std::fabs(input().GetAxis("Vertical"));
    }
    // Frames until the walk ends or `seconds` pass; the walk's state then.
    WalkTo::State WalkFor(double seconds) {
        double end = engine.time() + seconds;
        while (engine.time() < end && walk().state() == WalkTo::State::Walking)
            engine.Frame(kFrame);
        return walk().state();
    }
    glm::vec3 At() { return t.obj->transform().position(); }
};

TEST_F(WalkToTest, GoesRoundTheWallToTheGoalWithTheStickAlone) {
    // The stick is taken from the camera's heading, which here looks east.
    t.cam->transform().setRotation(bw::Transform::FromEuler({0, 90, 0}));
    std::string why;
    ASSERT_TRUE(walk().Go(*goal, WalkTo::Options{}, why)) << why;
    ASSERT_GE(walk().path().size(), 3u) << "a way round, not through";
    float eastMost = 0.0f;
    bool steered = false;
    while (engine.time() < 30.0 && walk().state() == WalkTo::State::Walking) {
        engine.Frame(kFrame);
        eastMost = std::max(eastMost, At().x);
        steered = steered || Stick() > 0.5f;
    }
    EXPECT_EQ(walk().state(), WalkTo::State::Arrived) << walk().failure();
    EXPECT_TRUE(steered);
    EXPECT_GT(eastMost, 4.0f) << "round the wall's open end";
    EXPECT_LT(FlatDistance(At(), goal->transform().position()), 0.7f);
    EXPECT_EQ(Stick(), 0.0f) << "the thumb lets go on arrival";
}

TEST_F(WalkToTest, WaitsWhileTheOnScreenControlsAreHidden) {
    auto* ui = engine.CreateObject("UI")->AddComponent<UIManager>();
    bw::SceneObject* panel = engine.CreateObject("ControllerPanel");
    ui->ControllerPanel = panel;
    Frames(1);
    std::string why;
    ASSERT_TRUE(walk().Go(*goal, WalkTo::Options{}, why)) << why;
    Frames(30);
    panel->SetActive(false);  // a task holds the teacher
    Frames(2);
    glm::vec3 held = At();
    Frames(90);
    EXPECT_LT(FlatDistance(At(), held), 0.05f);
    EXPECT_EQ(Stick(), 0.0f);
    EXPECT_EQ(walk().state(), WalkTo::State::Walking) << "paused, not given up";
    panel->SetActive(true);
    EXPECT_EQ(WalkFor(30.0), WalkTo::State::Arrived) << walk().failure();
}

TEST_F(WalkToTest, StopsShortOfAShutDoorAndGoesThroughOnceItOpens) {
    // The wall now runs edge to edge but for a doorway, shut by a leaf the mesh doesn't know.
    Box("WallEast", {18.5f, 1.5f, 5}, {23, 3, 0.3f}, "Wall");
    bw::SceneObject* door = Box("Door", {5.5f, 1.1f, 5}, {3.0f, 2.2f, 0.1f});
    std::string why;
    ASSERT_TRUE(walk().Go(*goal, WalkTo::Options{}, why)) << why;
    RunUntil(engine.time() + 8.0);
    EXPECT_LT(At().z, 4.5f) << "still on this side";
    EXPECT_GT(FlatDistance(At(), {5.5f, 0, 5}), 0.9f) << "standing off the leaf";
    EXPECT_EQ(walk().state(), WalkTo::State::Walking);
    door->SetActive(false);
    EXPECT_EQ(WalkFor(30.0), WalkTo::State::Arrived) << walk().failure();
}

TEST_F(WalkToTest, TheScenarioStepNamesWhatItCannotFind) {
    std::string why;
    EXPECT_FALSE(WalkTo::ScenarioStep("/Nowhere", why));
    EXPECT_EQ(why, "no object /Nowhere");
    t.obj->SetActive(false);
    EXPECT_FALSE(WalkTo::ScenarioStep("/Goal", why));
    EXPECT_EQ(why, "there is no teacher or car to steer");
}

TEST(WalkToStick, PointsTheWayRelativeToTheCamera) {
    struct Case {
        float heading, camera, h, v;
    };
    const Case cases[] = {
        {0, 0, 0, 1}, {90, 0, 1, 0}, {90, 90, 0, 1}, {180, 0, 0, -1}, {0, 90, -1, 0}};
    for (const Case& c : cases) {
        glm::vec2 s = WalkTo::StickFor(c.heading, c.camera);
        EXPECT_NEAR(s.x, c.h, 1e-5f) << c.heading << " " << c.camera;
        EXPECT_NEAR(s.y, c.v, 1e-5f) << c.heading << " " << c.camera;
    }
}

}  // namespace
