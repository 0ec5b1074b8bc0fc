#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "tests/world/WorldFixture.h"
#include "world/AI1.h"

using worldtest::WorldFixture;

namespace {

struct AI1Test : WorldFixture {
    AI1* walker = nullptr;
    bw::NavMeshAgent* agent = nullptr;
    bw::AnimationController* anim = nullptr;
    std::vector<bw::SceneObject*> points;

    void SetUp() override {
        WorldFixture::SetUp();
        Ground(20.0f);
        auto* girl = engine.CreateObject("Girl");
        girl->transform().setLocalPosition({0, 0, 0});
        agent = girl->AddComponent<bw::NavMeshAgent>();
        agent->speed = 2.0f;
        agent->stoppingDistance = 0.2f;
        anim = girl->AddComponent<bw::AnimationController>();
        walker = girl->AddComponent<AI1>();
        walker->girl = agent;
        walker->girlanim = anim;
        const glm::vec3 spots[] = {{0, 0, 6}, {6, 0, 6}, {6, 0, 0}};
        for (int i = 0; i < 3; ++i) {
            auto* p = engine.CreateObject("Waypoint" + std::to_string(i));
            p->transform().setLocalPosition(spots[i]);
            points.push_back(p);
            walker->Waypoints.push_back(p);
        }
    }
    void Bump() { walker->OnCollisionEnter(bw::Collision{}); }
    static void ExpectOver(glm::vec3 a, glm::vec3 b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 0.05f) << what;
        EXPECT_NEAR(a.z, b.z, 0.05f) << what;
    }
};

TEST_F(AI1Test, EachCollisionAfterSwitchingOnSendsHerToTheNextWaypoint) {
    walker->Active = true;  // the scene's value does not count: she starts switched off
    Frames(1);
    EXPECT_FALSE(walker->Active);
    EXPECT_EQ(AI1::instance.get(), walker);

    Bump();
    Bump();
    EXPECT_EQ(walker->next(), 0);  // collisions while off use up nothing
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(anim->GetBool("Walk"));

    walker->Active = true;
    for (int i = 0; i < 3; ++i) {
        Bump();
        EXPECT_EQ(walker->next(), i + 1);
        EXPECT_EQ(bw::Log::Count(std::to_string(i)), 1);
        ExpectOver(agent->destination(), points[i]->transform().position(), "destination");
        EXPECT_TRUE(anim->GetBool("Walk"));
        EXPECT_EQ(anim->TriggerCount("Idle"), 0);
    }
    // The walk is over: every later collision idles her again.
    Bump();
    EXPECT_FALSE(anim->GetBool("Walk"));
    EXPECT_EQ(anim->TriggerCount("Idle"), 1);
    Bump();
    EXPECT_EQ(anim->TriggerCount("Idle"), 2);
    EXPECT_EQ(walker->next(), 3);
    EXPECT_EQ(bw::Log::Count("3"), 0);
}

TEST_F(AI1Test, TheLastWalkerCreatedIsTheInstance) {
    auto* second = engine.CreateObject("Girl2")->AddComponent<AI1>();
    EXPECT_EQ(AI1::instance.get(), second);
    bw::Destroy(second->gameObject());
    Frames(1);
    EXPECT_FALSE(AI1::instance);  // no fallback to the earlier one
}

// The set-up the scenes use: a loose body that the teacher can bump, and solid markers at the
// waypoints that she walks into.
TEST_F(AI1Test, BumpedByTheTeacherSheWalksTheRoundThroughTheMarkers) {
    auto* girl = walker->gameObject();
    auto* body = girl->AddComponent<bw::RigidBody>();
    body->useGravity = false;
    body->drag = 5.0f;
    body->angularDrag = 50.0f;
    auto* capsule = girl->AddComponent<bw::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.6f;
    capsule->center = {0, 0.95f, 0};  // just clear of the floor
    for (auto* p : points) {
        auto* marker = p->AddComponent<bw::BoxCollider>();
        marker->size = {0.6f, 1.0f, 0.6f};
        marker->center = {0, 0.5f, 0};
        p->AddComponent<bw::RigidBody>()->isKinematic = true;  // kept out of the walkable mesh
    }
    Teacher t = MakeTeacher({0, 0, -3});
    // A solid body around the teacher's capsule: the capsule itself keeps a skin's width from
    // everything, so only this touches her.
    auto* teacherBody = engine.CreateObject("Body");
    teacherBody->SetParent(t.obj, false);
    auto* solid = teacherBody->AddComponent<bw::CapsuleCollider>();
    solid->radius = 0.4f;
    solid->height = 1.8f;
    solid->center = {0, 0.9f, 0};
    bw::Physics::SyncTransforms();
    Frames(30);
    EXPECT_EQ(walker->next(), 0);

    // Switched on, she waits for a collision.
    walker->Active = true;
    Frames(60);
    EXPECT_EQ(walker->next(), 0);

    Axis("Vertical", 1);  // the teacher walks into her
    for (int i = 0; i < 240 && walker->next() == 0; ++i)
        Frames(1);
    Axis("Vertical", 0);
    ASSERT_EQ(walker->next(), 1);
    for (int i = 0; i < 60 * 20 && anim->TriggerCount("Idle") == 0; ++i)
        Frames(1);
    EXPECT_TRUE(bw::Log::Contains("0"));
    EXPECT_TRUE(bw::Log::Contains("1"));
    EXPECT_TRUE(bw::Log::Contains("2"));
    EXPECT_EQ(walker->next(), 3);
    EXPECT_GE(anim->TriggerCount("Idle"), 1);
    EXPECT_FALSE(anim->GetBool("Walk"));
    EXPECT_LT(
        glm::distance(Flat(girl->transform().position()), Flat(points[2]->transform().position())),
        1.0f);
}

}  // namespace
