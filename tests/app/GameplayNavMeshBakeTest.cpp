// The gameplay scene's navigation mesh is baked ahead of time; the bake must be of the scene as
// it is now, or every level load would build the mesh again.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/SceneLoader.h"

namespace {

TEST(GameplayNavMeshBakeTest, TheShippedGameplayBakeMatchesItsScene) {
    bw::Log::SetEcho(false);
    bw::Log::ClearRecent();
    bw::Engine engine;
    bw::SceneLoader::Install(engine);
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay", &error)) << error;
    bw::NavMesh& nav = engine.Service<bw::NavMesh>();
    ASSERT_FALSE(nav.settings().bakedFile.empty());
    EXPECT_EQ(nav.source(), bw::NavMesh::Source::Baked)
        << "the scene's geometry changed since the bake: run bellwood_bake_navmesh Gameplay";
    EXPECT_GT(nav.polygonCount(), 0);
}

}  // namespace
