// The world follows what game code moves, and only that: moved parents carry their colliders,
// still colliders are left alone, moved bodies jump, and large worlds come and go cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Scene.h"

using namespace bw;
using namespace bw::test;

namespace {

using PhysicsSyncTest = PhysicsFixture;

// Casts down from 5 above the point to 5 below it, so only x and z have to be right and a box at
// another height in that column still counts. The tests that use it lay no ground, which would
// make every call true.
bool HitsAt(glm::vec3 at) {
    return Physics::Linecast(at + glm::vec3(0, 5, 0), at - glm::vec3(0, 5, 0));
}

TEST_F(PhysicsSyncTest, AMovedParentCarriesItsCollidersAndANewParentTakesOver) {
    SceneObject* cart = engine.CreateObject("Cart");
    SceneObject* other = engine.CreateObject("Other");
    SceneObject* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    box->SetParent(cart, false);
    SceneObject* grand = engine.CreateObject("Grand");
    grand->SetParent(cart, false);
    SceneObject* lid = Box("Lid", {0, 0, 0}, {1, 1, 1});
    lid->SetParent(grand, false);
    // Set after parenting, so z = 3 is relative to Grand, which is never moved itself: only Cart
    // is written to, two levels above the lid.
    lid->transform().setLocalPosition({0, 0, 3});
    engine.Frame(kDt);
    ASSERT_TRUE(HitsAt({0, 0, 0}));

    cart->transform().setLocalPosition({10, 0, 0});
    engine.Frame(kDt);
    EXPECT_TRUE(HitsAt({10, 0, 0})) << "a child follows its parent";
    EXPECT_TRUE(HitsAt({10, 0, 3})) << "and so does a grandchild";
    EXPECT_FALSE(HitsAt({0, 0, 0}));

    // The box stands at (10, 0, 0) here and keeps that place under Other, which is still at the
    // origin. Other's move to z = -10 then takes it to (10, 0, -10). Had Other moved first, the
    // box would have stayed at z = 0.
    box->SetParent(other, true);
    other->transform().setLocalPosition({0, 0, -10});
    cart->transform().setLocalPosition({20, 0, 0});
    engine.Frame(kDt);
    EXPECT_TRUE(HitsAt({10, 0, -10})) << "it follows its new parent";
    EXPECT_FALSE(HitsAt({20, 0, 0})) << "and no longer the old one";
    EXPECT_TRUE(HitsAt({20, 0, 3}));
}

TEST_F(PhysicsSyncTest, OnlyWhatMovedIsLookedAt) {
    std::vector<SceneObject*> still;
    for (int i = 0; i < 200; ++i)
        still.push_back(Box("Still" + std::to_string(i), {i * 2.0f, 0, 0}, {1, 1, 1}));
    SceneObject* door = Box("Door", {0, 0, 20}, {1, 1, 1});
    engine.Frame(kDt);
    // The first frame takes in the new colliders; the count is read after a second one, in which
    // nothing is new.
    engine.Frame(kDt);
    EXPECT_EQ(engine.Service<PhysicsWorld>().stats().synced, 0) << "nothing moved";

    door->transform().setLocalPosition({0, 0, 30});
    // A turn in place counts as a move too: this box and the door make the 2 expected below.
    still[7]->transform().setEulerAngles({0, 45, 0});
    engine.Frame(kDt);
    EXPECT_EQ(engine.Service<PhysicsWorld>().stats().synced, 2);
    EXPECT_TRUE(HitsAt({0, 0, 30}));
    engine.Frame(kDt);
    EXPECT_EQ(engine.Service<PhysicsWorld>().stats().synced, 0);
}

TEST_F(PhysicsSyncTest, ASleepingBodyMovedByCodeWakesWhereItWasPut) {
    Ground();
    SceneObject* o = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = o->AddComponent<RigidBody>();
    Frames(200);
    // Without sleep the rest would prove nothing about waking.
    ASSERT_TRUE(rb->IsSleeping());
    o->transform().setPosition({5, 3, 0});
    Frames(60);
    EXPECT_NEAR(rb->transform().position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f) << "it fell from its new place";
    // The sphere spans y 0.4 to 0.6, clear of the ground, so only a crate left behind could be
    // found.
    EXPECT_FALSE(Physics::CheckSphere({0, 0.5f, 0}, 0.1f)) << "nothing is left where it slept";
}

TEST_F(PhysicsSyncTest, AWorldOfManyCollidersComesAndGoesInAnyOrder) {
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 300; ++i)
        boxes.push_back(
            Box(std::string("B").append(std::to_string(i)), {i * 2.0f, 0, 0}, {1, 1, 1}));
    engine.Frame(kDt);
    // Every other one goes, then every third of the rest is switched off and on again.
    for (int i = 0; i < 300; i += 2)
        engine.Destroy(boxes[i]);
    engine.Frame(kDt);
    // Indices 1, 7, 13 and so on are all odd, so none was destroyed: 50 of the 150 survivors go
    // off and come back.
    for (int i = 1; i < 300; i += 6)
        boxes[i]->SetActive(false);
    engine.Frame(kDt);
    for (int i = 1; i < 300; i += 6)
        boxes[i]->SetActive(true);
    engine.Frame(kDt);
    EXPECT_EQ(engine.Service<PhysicsWorld>().stats().colliders, 150);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(HitsAt({i * 2.0f, 0, 0}), i % 2 == 1) << i;

    Scene* scene = boxes[1]->scene();
    ASSERT_NE(scene, nullptr);
    // Neither the removals nor the switching off and on may reorder the survivors.
    std::vector<std::string> names;
    for (const auto& r : scene->roots())
        if (r->name.rfind("B", 0) == 0) names.push_back(r->name);
    ASSERT_EQ(names.size(), 150u);
    EXPECT_EQ(names.front(), "B1");
    EXPECT_EQ(names[1], "B3") << "the roots keep their order";
    EXPECT_EQ(names.back(), "B299");
    EXPECT_EQ(scene->Find("B299"), boxes[299]);

    for (int i = 1; i < 300; i += 2)
        engine.Destroy(boxes[i]);
    engine.Frame(kDt);
    EXPECT_EQ(engine.Service<PhysicsWorld>().stats().colliders, 0);
    EXPECT_FALSE(HitsAt({2.0f, 0, 0}));
    EXPECT_EQ(scene->Find("B1"), nullptr);
}

}  // namespace
