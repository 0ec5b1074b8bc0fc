#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneLoader.h"
#include "game/GA.h"
#include "game/GameData.h"

namespace fs = std::filesystem;

namespace {

TEST(ShippedScenes, EverySceneFileLoadsAndValidates) {
    bw::Log::SetEcho(false);
    bw::Engine engine;
    fs::path dir = fs::path(BELLWOOD_SOURCE_DIR) / "assets" / "scenes";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (!name.ends_with(".scene.json")) continue;
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_TRUE(bw::SceneLoader::ValidateFile(entry.path().string(), error)) << error;
        ++checked;
    }
    for (const char* menu :
         {"Boot", "Loading", "MainMenu", "ModeSelection", "TeacherSelection", "LevelSelection"})
        EXPECT_TRUE(fs::exists(dir / (std::string(menu) + ".scene.json"))) << menu;
    EXPECT_GE(checked, 6);
}

TEST(SharedAssets, GameDataAndMilestonesStartFromTheirAssetValues) {
    bw::Engine engine;
    bw::LoadContext ctx;
    auto data = bw::AssetStore::Get<GameData>("GameData", ctx);
    ASSERT_TRUE(data) << ctx.error;
    EXPECT_EQ(data->ToJson(),
              R"({"TotalCoins":0,"LevelsCompleted":0,"Check":0,"TeacherNo":1,"RemoveAds":false,)"
              R"("FirstTime":true,"TeachersUnlock":[true,false,false,false,false]})");
    auto ga = bw::AssetStore::Get<GA>("GA", ctx);
    ASSERT_TRUE(ga) << ctx.error;
    EXPECT_EQ(ga->ToJson(), GA{}.ToJson());
}

}  // namespace
