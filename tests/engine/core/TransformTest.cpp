#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace bw;

namespace {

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
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(parent->transform().TransformPoint({0, 0, 1}), {11, 0, 0});
    child->transform().setPosition({10, 5, 0});
    ExpectNear(child->transform().localPosition(), {0, 5, 0});
    EXPECT_EQ(child->path(), "/p/c");
    EXPECT_EQ(parent->Find("c"), child);

    auto* looker = engine.CreateObject("l");
    looker->transform().LookAt({0, 0, -5});
    ExpectNear(looker->transform().forward(), {0, 0, -1});
    ExpectNear(looker->transform().up(), {0, 1, 0});
}
