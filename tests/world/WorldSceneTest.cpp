#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "world/CameraCollision.h"
#include "world/CarController.h"
#include "world/TPPController.h"

// The fixture scene and the world prefabs it is made of load, with their references wired.
TEST(WorldSceneTest, TheTestSceneAndItsPrefabsLoad) {
    bw::Log::SetEcho(false);
    bw::Engine engine;
    bw::SceneLoader::Install(engine);
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("WorldTest", &error)) << error;
    ASSERT_TRUE(TPPController::Instance);
    EXPECT_EQ(TPPController::Instance->cam.get(), engine.Find("/Teacher/CameraRig/Camera"));
    auto* dolly = engine.Find("/Teacher/CameraRig/Camera")->GetComponent<CameraCollision>();
    ASSERT_NE(dolly, nullptr);
    EXPECT_NEAR(dolly->distance, 4.04f, 0.01f);  // the rig's starting offset
    auto* car = engine.Find("/Car")->GetComponent<CarController>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->wheels.size(), 4u);
}
