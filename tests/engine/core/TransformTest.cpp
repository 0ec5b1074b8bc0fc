/*
 * Checks Transform in three steps: angles to quaternion and back, positions carried through a
 * parent, and the notices a watcher gets when something moves. The last two tests build small
 * trees of objects in an Engine of their own. In the watcher test the steps build on one another,
 * because the object watched is later moved from one tree to the other.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace bw;

namespace {

// Compares each component alone, so a failure shows which axis is off.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(TransformTest, EulerAnglesRoundTripWithYawLast) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}},    {{0, 90, 0}, {1, 0, 0}},
        {{0, 270, 0}, {-1, 0, 0}}, {{90, 0, 0}, {0, -1, 0}},  // positive pitch looks down
        {{30, 45, 10}, {}},
    };
    // The angles must come back as given, so 270 may not return as -90. At a pitch of 90, yaw and
    // roll turn about the same axis and many triples describe one rotation; ToEuler has to pick
    // the one with both at zero. The last row leaves forward at zero length, which skips the
    // direction check.
    for (auto& c : cases) {
        glm::quat q = Transform::FromEuler(c.euler);
        ExpectNear(Transform::ToEuler(q), c.euler, 1e-3f);
        if (glm::length(c.forward) > 0) ExpectNear(q * glm::vec3(0, 0, 1), c.forward);
    }
}

TEST(TransformTest, WorldAndLocalThroughParents) {
    Engine engine;
    auto* parent = engine.CreateObject("p");
    auto* child = engine.CreateObject("c");
    parent->transform().setLocalPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    child->SetParent(parent, false);
    child->transform().setLocalPosition({0, 0, 2});
    // The parent's yaw of 90 turns local +Z into world +X, so 2 along the child's Z lands at 10 +
    // 2 = 12 on X.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(parent->transform().TransformPoint({0, 0, 1}), {11, 0, 0});
    // Setting a world position works back through the parent: (10, 5, 0) less the parent's (10, 0,
    // 0) leaves (0, 5, 0), which a yaw doesn't alter.
    child->transform().setPosition({10, 5, 0});
    ExpectNear(child->transform().localPosition(), {0, 5, 0});
    EXPECT_EQ(child->path(), "/p/c");
    EXPECT_EQ(parent->Find("c"), child);

    auto* looker = engine.CreateObject("l");
    looker->transform().LookAt({0, 0, -5});
    ExpectNear(looker->transform().forward(), {0, 0, -1});
    // Forward alone would also be right after half a turn about X, which leaves the object upside
    // down; up rules that out.
    ExpectNear(looker->transform().up(), {0, 1, 0});
}

namespace {

struct Heard : TransformWatcher {
    int count = 0;
    void TransformChanged(Transform&) override { ++count; }
};

}  // namespace

TEST(TransformTest, WatchersHearOfMovesAtAndAboveThemOnly) {
    Engine engine;
    SceneObject* root = engine.CreateObject("Root");
    SceneObject* mid = engine.CreateObject("Mid");
    mid->SetParent(root);
    SceneObject* leaf = engine.CreateObject("Leaf");
    leaf->SetParent(mid);
    SceneObject* aside = engine.CreateObject("Aside");
    aside->SetParent(root);
    SceneObject* elsewhere = engine.CreateObject("Elsewhere");
    Heard heard;
    leaf->transform().SetWatcher(&heard);
    // The count reaches past direct children: the watched leaf is two levels below the root.
    EXPECT_EQ(root->transform().watchedBelow(), 1);

    struct Case {
        const char* what;
        SceneObject* moved;
        int heard;
    } cases[] = {{"itself", leaf, 1},
                 {"its parent", mid, 1},
                 {"the root", root, 1},
                 {"a sibling branch", aside, 0},
                 {"another tree", elsewhere, 0}};
    for (const auto& c : cases) {
        heard.count = 0;
        // The version has to rise on the moved object whether or not a watcher hears of it.
        unsigned before = c.moved->transform().version();
        c.moved->transform().setLocalPosition({1, 2, 3});
        EXPECT_EQ(heard.count, c.heard) << c.what;
        EXPECT_GT(c.moved->transform().version(), before) << c.what;
    }

    heard.count = 0;
    // The watched count has to follow the branch, leaving Root and arriving at Elsewhere. At least
    // one notice is asked for here, not exactly one.
    mid->SetParent(elsewhere);
    EXPECT_GE(heard.count, 1) << "a new parent is a move";
    EXPECT_EQ(root->transform().watchedBelow(), 0);
    EXPECT_EQ(elsewhere->transform().watchedBelow(), 1);
    heard.count = 0;
    root->transform().setLocalScale({2, 2, 2});
    EXPECT_EQ(heard.count, 0) << "the old tree no longer carries it";
    elsewhere->transform().Rotate({0, 90, 0});
    EXPECT_EQ(heard.count, 1);

    // heard is declared after engine and so destroyed before it; taking the watcher off leaves the
    // leaf no pointer to it.
    leaf->transform().SetWatcher(nullptr);
    EXPECT_EQ(elsewhere->transform().watchedBelow(), 0);
    elsewhere->transform().setLocalPosition({0, 0, 0});
    EXPECT_EQ(heard.count, 1);
}
