#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/LoadContext.h"

using namespace bw;
using namespace bw::test;

namespace {

using PhysicsQueryTest = PhysicsFixture;

TEST_F(PhysicsQueryTest, LinecastReportsTheFirstWallOnTheMask) {
    int wallLayer = LayerMask::NameToLayer("Wall");
    SceneObject* near = Box("Near", {0, 1, 5.25f}, {4, 4, 0.5f}, wallLayer);
    Box("Far", {0, 1, 9.25f}, {4, 4, 0.5f}, wallLayer);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 20}, hit, LayerMask::GetMask({"Wall"})));
    EXPECT_EQ(hit.collider.get(), near->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_FALSE(hit.rigidbody);

    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 4.9f}, LayerMask::GetMask({"Wall"})))
        << "the segment ends before the wall";
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 20}, LayerMask::GetMask({"Ground"})))
        << "walls are not on the ground layer";
    EXPECT_FALSE(Physics::Linecast({0, 1, 5.25f}, {0, 1, 7}, hit, LayerMask::GetMask({"Wall"})))
        << "a line starting inside a wall doesn't hit it";
}

TEST_F(PhysicsQueryTest, TriggersCountUnlessIgnored) {
    SceneObject* zone = Box("Zone", {0, 1, 3}, {4, 4, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Box("Wall", {0, 1, 6}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 10}, hit));
    EXPECT_EQ(hit.collider->name(), "Zone");
    ASSERT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 10}, hit, LayerMask::kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "Wall");
    EXPECT_TRUE(Physics::CheckSphere({0, 1, 3}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({0, 1, 3}, 0.1f, LayerMask::kDefaultRaycastLayers,
                                      QueryTriggerInteraction::Ignore));
}

TEST_F(PhysicsQueryTest, CheckSphereTouchesWithinTheRadiusOnly) {
    Ground();
    int ground = LayerMask::GetMask({"Ground"});
    struct Case {
        float y, radius;
        bool touches;
    } cases[] = {{1.0f, 0.9f, false},
                 {1.0f, 1.1f, true},
                 {0.0f, 0.01f, true},
                 {-0.5f, 0.2f, true},
                 {5.0f, 4.5f, false}};
    for (auto& c : cases)
        EXPECT_EQ(Physics::CheckSphere({0, c.y, 0}, c.radius, ground), c.touches)
            << "y " << c.y << " r " << c.radius;
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, -1.0f, ground));
}

TEST_F(PhysicsQueryTest, OverlapSphereListsCollidersOfBodiesAndStaticsInOrder) {
    Box("A", {0, 0, 0}, {1, 1, 1});
    SceneObject* b = Box("B", {1, 0, 0}, {1, 1, 1});
    b->AddComponent<RigidBody>()->useGravity = false;
    Box("C", {10, 0, 0}, {1, 1, 1});
    auto found = Physics::OverlapSphere({0.5f, 0, 0}, 1.0f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->name(), "A");
    EXPECT_EQ(found[1]->name(), "B");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody.get(), b->GetComponent<RigidBody>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsQueryTest, AMovedStaticColliderIsFoundWhereItWentAfterTheStep) {
    SceneObject* door = Box("Door", {0, 1, 5}, {2, 2, 0.2f});
    ASSERT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 10}));
    door->transform().setLocalPosition({30, 1, 5});
    EXPECT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 10})) << "until the next step or a sync";
    engine.Frame(0.02);
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 10}));
    door->transform().setLocalPosition({0, 1, 5});
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 10}));
}

TEST_F(PhysicsQueryTest, ScaleGrowsTheShape) {
    SceneObject* o = Box("Big", {0, 0, 0}, {1, 1, 1});
    o->transform().setLocalScale({4, 1, 1});
    EXPECT_TRUE(Physics::CheckSphere({1.9f, 0, 0}, 0.05f));
    SceneObject* ball = engine.CreateObject("Ball");
    ball->transform().setLocalPosition({0, 10, 0});
    ball->transform().setLocalScale({1, 3, 1});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    EXPECT_TRUE(Physics::CheckSphere({1.4f, 10, 0}, 0.05f)) << "a sphere takes the largest axis";
}

TEST_F(PhysicsQueryTest, MeshesAreHitFromTheFrontOnly) {
    SceneObject* floor = engine.CreateObject("Floor");
    auto* mesh = floor->AddComponent<MeshCollider>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({1, 3, 1}, {1, -3, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Linecast({1, -3, 1}, {1, 3, 1})) << "from below it is a back face";

    mesh->triangles = {0, 2, 7};
    engine.Frame(0.02);
    EXPECT_TRUE(Log::Contains("MeshCollider on /Floor: index 7 names no vertex", true));
    EXPECT_FALSE(Physics::Linecast({1, 3, 1}, {1, -3, 1}));
    mesh->sharedMesh = TriangleMesh::Plane(4.0f);
    engine.Frame(0.02);
    EXPECT_TRUE(Physics::Linecast({1, 3, 1}, {1, -3, 1})) << "a mended mesh takes part again";
}

TEST_F(PhysicsQueryTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 10);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Wall", "Nowhere"}), (1 << 8) | (1 << 9));
    EXPECT_TRUE(LayerMask::SetLayerName(12, "Cars"));
    EXPECT_FALSE(LayerMask::SetLayerName(13, "Cars")) << "names are unique";
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Beyond"));
    EXPECT_EQ(LayerMask::LayerToName(12), "Cars");
    EXPECT_FALSE(LayerMask(LayerMask::kDefaultRaycastLayers).Contains(2));

    // In scene files a mask is a number, a name or a list of names.
    struct Case {
        Json json;
        bool ok;
        int value;
    } cases[] = {{Json(256), true, 256},
                 {Json("Ground"), true, 256},
                 {Json::array({"Ground", "Cars"}), true, 256 | 4096},
                 {Json(4294967295LL), true, -1},
                 {Json("Lava"), false, 0},
                 {Json(true), false, 0},
                 {Json(1LL << 40), false, 0}};
    for (auto& c : cases) {
        LoadContext ctx;
        LayerMask m;
        EXPECT_EQ(FieldCodec<LayerMask>::Read(c.json, m, nullptr, ctx), c.ok) << c.json.dump();
        if (c.ok) {
            EXPECT_EQ(m.value, c.value) << c.json.dump();
        }
    }
}

}  // namespace
