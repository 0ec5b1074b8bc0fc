#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Trace.h"
#include "world/AI1.h"

namespace {

using Json = nlohmann::ordered_json;

int Count(const std::vector<Json>& events, const std::string& key, const std::string& value) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Json& e) {
        return e.contains(key) && e[key] == value;
    }));
}

// The test scene played headless from the scenario file, as `bellwood --headless --boot-scene
// WorldTest --script tests/scenarios/world.json` does. The scene has no gameplay code, so the
// frame driver below does the two things it would: the notes task switching the walker on,
// and the car level's script swapping the teacher for the car.
TEST(WorldScenarioTest, TeacherDoorsWalkerStarsAndCar) {
    bw::Log::SetEcho(false);
    bw::Log::ClearRecent();
    bw::Trace::SetCapture(true);
    bw::Trace::ClearCaptured();
    auto dataDir = std::filesystem::temp_directory_path() / "bellwood-world-scenario";
    std::filesystem::remove_all(dataDir);

    AppOptions options;
    options.headless = true;
    options.bootScene = "WorldTest";
    options.scriptFile = std::string(BELLWOOD_TEST_DIR) + "/scenarios/world.json";
    options.seconds = 40;
    options.dataDir = dataDir.string();
    GameApp app(options);

    bool walkerOn = false, carOn = false;
    std::map<std::string, float> widest;  // each door's widest opening of its right leaf
    app.AddFrameDriver([&] {
        bw::Engine& e = bw::Engine::Current();
        if (!walkerOn && e.unscaledTime() >= 10.0) {
            walkerOn = true;
            if (AI1::instance) AI1::instance->Active = true;
        }
        if (!carOn && e.unscaledTime() >= 17.0) {
            carOn = true;
            e.Find("/Teacher")->SetActive(false);
            e.Find("/Car")->SetActive(true);
            e.Find("/CarCamera")->SetActive(true);
        }
        for (const char* door : {"/Door", "/Door1", "/Doorinside", "/DoorOutside"}) {
            if (auto* leaf = e.Find(std::string(door) + "/RightLeaf")) {
                float shut = std::string(door) == "/DoorOutside" ? 180.0f : 0.0f;
                float open =
                    std::fabs(bw::Mathf::DeltaAngle(shut, leaf->transform().eulerAngles().y));
                widest[door] = std::max(widest[door], open);
            }
        }
    });
    ASSERT_EQ(app.Run(), 0);
    bw::Engine& engine = app.engine();
    auto errors = bw::Trace::Captured("error");
    auto logs = bw::Trace::Captured("log");
    auto anims = bw::Trace::Captured("anim");

    // Nothing went wrong on the way: the only error lines are the controller's and the door's.
    std::set<std::string> expected = {"Run is pressed", "Pressed", "Released", "Door"};
    for (const auto& e : errors)
        EXPECT_TRUE(expected.count(e["text"])) << e.dump();

    // The teacher jumped standing, walked, ran and stopped running.
    auto teacher = [&](const char* key, const char* what, bool value) {
        return std::count_if(anims.begin(), anims.end(), [&](const Json& e) {
            return e["object"] == "/Teacher" && e.contains(key) && e[key] == what &&
                   (std::string(key) == "trigger" || e["value"] == value);
        });
    };
    EXPECT_EQ(teacher("trigger", "isJumping", true), 1);
    EXPECT_GE(teacher("flag", "Walk", true), 1);
    EXPECT_EQ(teacher("flag", "Run", true), 1);
    EXPECT_EQ(Count(errors, "text", "Run is pressed"), 1);
    EXPECT_GT(Count(errors, "text", "Pressed"), 60);
    EXPECT_EQ(Count(errors, "text", "Released"), 1);

    // Every door opened (the running teacher left the quick one before it was fully open);
    // her way in and out of the first is in the trace.
    EXPECT_EQ(Count(errors, "text", "Door"), 2);
    ASSERT_EQ(widest.size(), 4u);
    for (const auto& [door, angle] : widest)
        EXPECT_GT(angle, 60.0f) << door << " opened";
    auto yaw = [&](const char* path) { return engine.Find(path)->transform().eulerAngles().y; };
    for (const char* leaf : {"/Door/RightLeaf", "/Door1/LeftLeaf", "/Doorinside/RightLeaf"})
        EXPECT_NEAR(bw::Mathf::DeltaAngle(yaw(leaf), 0.0f), 0.0f, 0.5f) << leaf << " shut again";
    // The teacher's capsule and her body entered it one after the other: the second wait found
    // it shut and opened it again.
    EXPECT_NEAR(bw::Mathf::DeltaAngle(yaw("/DoorOutside/RightLeaf"), -90.0f), 0.0f, 0.5f);
    EXPECT_NEAR(bw::Mathf::DeltaAngle(yaw("/DoorOutside/LeftLeaf"), 90.0f), 0.0f, 0.5f);

    // The walker, once bumped, went round her three waypoints and stopped.
    for (const char* line : {"0", "1", "2"})
        EXPECT_EQ(Count(logs, "text", line), 1) << line;
    EXPECT_EQ(AI1::instance->next(), 3);
    EXPECT_GE(std::count_if(anims.begin(), anims.end(),
                            [](const Json& e) {
                                return e["object"] == "/Walker" && e.value("trigger", "") == "Idle";
                            }),
              1);

    // The car drove up the road through the three stars, which chimed and vanished.
    EXPECT_EQ(Count(logs, "text", "Car"), 3);
    EXPECT_EQ(Count(bw::Trace::Captured("sound"), "clip", "star.wav"), 3);
    for (const char* star : {"/Stars/Star0", "/Stars/Star1", "/Stars/Star2"}) {
        EXPECT_FALSE(engine.Find(star)->activeSelf()) << star;
        EXPECT_EQ(Count(bw::Trace::Captured("active"), "object", star), 1) << star;
    }
    ASSERT_NE(engine.Find("/Car"), nullptr);
    glm::vec3 car = engine.Find("/Car")->transform().position();
    EXPECT_GT(car.z, 17.0f);
    EXPECT_LT(car.z, 40.0f);  // and braked to a stop on the ground once let go
    EXPECT_NEAR(car.x, 20.0f, 1.0f);

    // The indicator counted the metres down to the target as she walked up to it.
    auto texts = bw::Trace::Captured("text");
    EXPECT_EQ(texts.front()["value"], "31m");
    EXPECT_GE(Count(texts, "value", "0m"), 1);
    bw::Trace::SetCapture(false);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
