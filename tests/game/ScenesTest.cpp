/*
 * Guards the scene and asset data that ship with the game rather than the behaviour of a class.
 * The scene files are validated one by one, the gameplay scene is really built to see that its
 * models were read, and the level-selection file is compared as plain JSON with the levels of the
 * gameplay file. The last test pins the starting values of the shared GameData and GA assets. A
 * failure here is as likely to call for a change in a data file as in code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneLoader.h"
#include "engine/view/MeshRenderer.h"
#include "game/GA.h"
#include "game/GameData.h"
#include "support/QuietLog.h"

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
        // A failed expectation doesn't end the loop, so one run reports every bad scene together
        // with its reason.
        EXPECT_TRUE(bw::SceneLoader::ValidateFile(entry.path().string(), error)) << error;
        ++checked;
    }
    // The loop above checks what it finds and can't notice an absent file, so the menu scenes are
    // asked for by name.
    for (const char* menu :
         {"Boot", "Loading", "MainMenu", "ModeSelection", "TeacherSelection", "LevelSelection"})
        EXPECT_TRUE(fs::exists(dir / (std::string(menu) + ".scene.json"))) << menu;
    EXPECT_GE(checked, 6);
}

// Models are read on reader threads while the scene is checked; the built scene holds them all.
TEST(ShippedScenes, TheGameplaySceneHoldsEveryModelItNamesRead) {
    testsupport::QuietLog quiet;
    bw::Engine engine;
    bw::SceneLoader::Install(engine);
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay", &error)) << error;
    // A set of pointers, so a model shared by several renderers counts once towards the 30.
    std::set<const bw::Model*> models;
    for (const bw::MeshRenderer* r : engine.FindObjectsOfType<bw::MeshRenderer>(true))
        if (r->model) {
            EXPECT_FALSE(r->model->empty()) << r->model->path();
            models.insert(r->model.get());
        }
    EXPECT_GE(models.size(), 30u);
    // Limits the check to error lines about models; other errors in the log don't fail this test.
    for (const bw::Log::Line& l : bw::Log::Recent())
        EXPECT_FALSE(l.error && l.text.find("model '") != std::string::npos) << l.text;
}

// The level-selection grid is written from the gameplay scene's levels: a level added there
// without the generator run again would be unreachable (or a button would start nothing).
TEST(ShippedScenes, LevelSelectionHasOneButtonPerLevelOfTheMode) {
    const fs::path dir = fs::path(BELLWOOD_TEST_DIR) / ".." / "assets" / "scenes";
    // Parses without exceptions. A missing or broken file gives a discarded value, which the
    // assertions below report before anything is looked up in it.
    auto read = [&](const char* name) {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in, nullptr, false);
    };
    // Looks through the top-level objects and not their children. When nothing matches, the result
    // is a null value, on which contains is false, so the assertions stop the test.
    auto component = [](const nlohmann::json& scene, const std::string& object,
                        const std::string& type) {
        for (const auto& o : scene.at("objects"))
            if (o.value("name", "") == object)
                for (const auto& c : o.at("components"))
                    if (c.value("type", "") == type) return c;
        return nlohmann::json();
    };
    const nlohmann::json gameplay = read("Gameplay.scene.json");
    const nlohmann::json selection = read("LevelSelection.scene.json");
    ASSERT_FALSE(gameplay.is_discarded());
    ASSERT_FALSE(selection.is_discarded());
    const nlohmann::json modes = component(gameplay, "GameplayHandler", "GameplayHandler");
    const nlohmann::json handler = component(selection, "Handlers", "LevelSelectionHandler");
    ASSERT_TRUE(modes.contains("GameModes"));
    ASSERT_TRUE(handler.contains("Levelbuttons"));
    // The grid is compared with the first game mode, index 0; the levels of further modes aren't
    // looked at.
    const size_t levels = modes.at("GameModes").at(0).at("GameLevels").size();
    ASSERT_GT(levels, 0u);
    EXPECT_EQ(handler.at("Levelbuttons").size(), levels);
    EXPECT_EQ(handler.at("LevelLockimg").size(), levels);

    // Button i picks level i.
    nlohmann::json grid;
    // Walks down Canvas, MainPanel, Grid by name. If one of them is missing, grid stays null with
    // size 0 and the size assertion fails, as levels is above 0.
    for (const auto& o : selection.at("objects"))
        if (o.value("name", "") == "Canvas")
            for (const auto& c : o.at("children"))
                if (c.value("name", "") == "MainPanel")
                    for (const auto& g : c.at("children"))
                        if (g.value("name", "") == "Grid") grid = g.at("children");
    ASSERT_EQ(grid.size(), levels);
    for (size_t i = 0; i < levels; ++i) {
        SCOPED_TRACE(i);
        // The handler refers to its buttons by path, and entry i has to name the i-th child of the
        // grid. A reordered list would light or lock the wrong button even with the right count.
        EXPECT_EQ(handler.at("Levelbuttons").at(i),
                  "/Canvas/MainPanel/Grid/" + grid.at(i).value("name", ""));
        // Takes the second component of the cell and its first click entry, so the order of
        // components in the scene file matters here.
        const nlohmann::json& click = grid.at(i).at("components").at(1).at("onClick").at(0);
        EXPECT_EQ(click.value("call", ""), "LevelSelectionHandler.LevelSelection");
        // The default -1 makes a missing argument fail; a default of 0 would pass unnoticed for
        // the first level.
        EXPECT_EQ(click.value("arg", -1), static_cast<int>(i));
    }
}

TEST(SharedAssets, GameDataAndMilestonesStartFromTheirAssetValues) {
    bw::Engine engine;
    bw::LoadContext ctx;
    auto data = bw::AssetStore::Get<GameData>("GameData", ctx);
    ASSERT_TRUE(data) << ctx.error;
    // A new player starts with no coins, the first teacher owned and FirstTime set. The text is
    // compared exactly, so a new or moved field has to be entered here as well.
    EXPECT_EQ(data->ToJson(),
              R"({"TotalCoins":0,"LevelsCompleted":0,"Check":0,"TeacherNo":1,"RemoveAds":false,)"
              R"("FirstTime":true,"TeachersUnlock":[true,false,false,false,false]})");
    auto ga = bw::AssetStore::Get<GA>("GA", ctx);
    ASSERT_TRUE(ga) << ctx.error;
    EXPECT_EQ(ga->ToJson(), GA{}.ToJson());
}

}  // namespace
