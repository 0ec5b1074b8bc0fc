/*
 * Checks the screen size, the projection between world and screen, and the choice of main camera,
 * all in an engine without a window. Cam makes each camera on an object of its own, with a tag
 * that decides its rank in Camera::main(). The projection numbers assume a 1280 by 720 screen and
 * a vertical field of view of 60 degrees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/view/Camera.h"

using namespace bw;

namespace {

struct CameraTest : ::testing::Test {
    Engine engine;
    Camera* Cam(const std::string& name, const std::string& tag = "Untagged") {
        SceneObject* o = engine.CreateObject(name);
        o->tag = tag;
        return o->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, AHeadlessRunHasAVirtual1280By720Screen) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_TRUE(Screen::SetResolution(800, 600));
    EXPECT_EQ(Screen::width(), 800);
    // Both refused sizes must leave 800 by 600 in force.
    EXPECT_FALSE(Screen::SetResolution(0, 600));
    EXPECT_FALSE(Screen::SetResolution(800, 100000));
    EXPECT_EQ(Screen::height(), 600);
}

TEST_F(CameraTest, ProjectsPointsInFrontOntoTheScreenAndMarksPointsBehind) {
    Camera* cam = Cam("Camera", "MainCamera");
    cam->transform().setLocalPosition({5, 2, -3});
    cam->transform().setEulerAngles({0, 90, 0});  // looking along +X
    glm::vec3 eye = cam->transform().position();

    glm::vec3 ahead = cam->WorldToScreenPoint(eye + glm::vec3(10, 0, 0));
    // Straight ahead lands at the screen's middle, 1280 / 2 and 720 / 2, and z is the distance in
    // front of the camera.
    EXPECT_NEAR(ahead.x, 640.0f, 1e-2f);
    EXPECT_NEAR(ahead.y, 360.0f, 1e-2f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);

    // The camera's right is -Z when it looks along +X; the top edge is half the field of view up.
    glm::vec3 right = cam->WorldToScreenPoint(eye + glm::vec3(10, 0, -1));
    EXPECT_GT(right.x, 640.0f);
    float top = 10.0f * std::tan(glm::radians(30.0f));
    glm::vec3 edge = cam->WorldToScreenPoint(eye + glm::vec3(10, top, 0));
    EXPECT_NEAR(edge.y, 720.0f, 0.05f);
    EXPECT_GE(ahead.x, 0.0f);
    EXPECT_LE(ahead.x, Screen::width());

    glm::vec3 behind = cam->WorldToScreenPoint(eye - glm::vec3(10, 0, 0));
    EXPECT_LT(behind.z, 0.0f);
    // The depth here is zero, so a plain perspective divide would give infinity or NaN.
    EXPECT_TRUE(std::isfinite(cam->WorldToScreenPoint(eye + glm::vec3(0, 1, 0)).x))
        << "a point in the camera's own plane";

    // The z kept from the projection supplies the depth, without which a screen point would only
    // fix a ray.
    glm::vec3 back = cam->ScreenToWorldPoint(right);
    EXPECT_NEAR(glm::distance(back, eye + glm::vec3(10, 0, -1)), 0.0f, 1e-3f);
}

TEST_F(CameraTest, TheMainCameraIsTheTaggedOneElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = Cam("A");
    Camera* b = Cam("B", "MainCamera");
    EXPECT_EQ(Camera::main(), b);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    a->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The pointer a must not be used from here on.
    Destroy(a->gameObject());
    engine.Frame(0.02);
    b->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), b);
}

}  // namespace
