// The navigation mesh baked ahead of time: a bake gives the same walks as a build, and a bake
// that doesn't fit (other geometry or settings, damaged, missing) is passed over for a build,
// with a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "support/TempDir.h"

using namespace bw;

namespace {

// Both words have to be in the same line, so the text in a line of another kind doesn't count.
bool Warned(const std::string& words) {
    for (const auto& l : Log::Recent())
        if (l.text.find("warning") != std::string::npos && l.text.find(words) != std::string::npos)
            return true;
    return false;
}

struct NavMeshBakeFileTest : ::testing::Test {
    Engine engine;
    testsupport::TempDir dir;
    std::string file;
    // Kept so that a case can move it after the bake and a later case can put it back.
    SceneObject* block = nullptr;

    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearRecent();
        file = (dir.path() / "yard.navmesh").string();
        Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
        block = Box("Block", {0, 1, 0}, {4, 2, 4});
        SceneObject* wall = Box("Wall", {6, 1, 3}, {1, 2, 8});
        // Turned off the grid's axes, so the mesh has slanted edges to carry through the file as
        // well.
        wall->transform().setEulerAngles({0, 30, 0});
    }
    SceneObject* Box(const std::string& name, glm::vec3 center, glm::vec3 size) {
        SceneObject* o = engine.CreateObject(name);
        o->transform().setLocalPosition(center);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // Changes the baked file and keeps all other settings as they stand, including what an earlier
    // case set. It hands back the engine's one NavMesh, not a new one.
    NavMesh& Nav(const std::string& baked) {
        NavMesh& nav = engine.Service<NavMesh>();
        NavMesh::Settings s = nav.settings();
        s.bakedFile = baked;
        nav.SetSettings(s);
        return nav;
    }
    // Uses EXPECT because ASSERT needs a function that returns void. The two ends are fixed, so
    // paths from different meshes can be compared.
    std::vector<glm::vec3> Walk(NavMesh& nav) {
        std::vector<glm::vec3> corners;
        EXPECT_TRUE(nav.CalculatePath({-10, 0, -10}, {10, 0, 8}, corners));
        return corners;
    }
    // Leaves a good bake of the boxes and settings as they are at this moment; anything changed
    // afterwards makes it stale.
    void Bake() {
        NavMesh& nav = Nav("");
        ASSERT_TRUE(nav.Build());
        std::string error;
        ASSERT_TRUE(nav.WriteBake(file, &error)) << error;
    }
};

TEST_F(NavMeshBakeFileTest, ABakeWalksLikeTheBuildItWasMadeFrom) {
    NavMesh& nav = Nav("");
    ASSERT_TRUE(nav.Build());
    EXPECT_EQ(nav.source(), NavMesh::Source::Built);
    // Count, hash and path are copied now because the second Build refills the same NavMesh
    // object.
    const int polygons = nav.polygonCount();
    const uint64_t hash = nav.geometryHash();
    const std::vector<glm::vec3> built = Walk(nav);
    std::string error;
    ASSERT_TRUE(nav.WriteBake(file, &error)) << error;

    Nav(file);
    ASSERT_TRUE(nav.Build());
    EXPECT_EQ(nav.source(), NavMesh::Source::Baked);
    EXPECT_EQ(nav.polygonCount(), polygons);
    EXPECT_EQ(nav.geometryHash(), hash);
    const std::vector<glm::vec3> baked = Walk(nav);
    // The sizes have to match before the loop indexes both. Corners are compared exactly, with no
    // tolerance, since the bake should give back the same mesh and not a close one.
    ASSERT_EQ(baked.size(), built.size());
    for (size_t i = 0; i < baked.size(); ++i)
        EXPECT_EQ(baked[i], built[i]) << "corner " << i;
    EXPECT_FALSE(Warned("")) << "a bake that fits is used quietly";

    // Written again from the baked mesh: the same bytes.
    const std::string again = (dir.path() / "again.navmesh").string();
    // Equal bytes show that loading lost nothing and that the writer adds nothing that differs
    // from one write to the next.
    ASSERT_TRUE(nav.WriteBake(again, &error)) << error;
    auto bytes = [](const std::string& p) {
        // Binary mode keeps line-ending translation from hiding a difference.
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(bytes(again), bytes(file));
}

TEST_F(NavMeshBakeFileTest, ABakeThatDoesNotFitIsRebuiltWithAWarning) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can't capture and are handed the fixture
        // instead.
        void (*spoil)(NavMeshBakeFileTest&);
        const char* warning;
    };
    const Case cases[] = {
        {"the block moved",
         [](NavMeshBakeFileTest& f) {
             f.block->transform().Translate({1.0f, 0, 0});
         },
         "other geometry"},
        {"other settings",
         [](NavMeshBakeFileTest& f) {
             NavMesh::Settings s = f.engine.Service<NavMesh>().settings();
             // This height stays in the service for the cases after it. They bake with it too, so
             // their bakes still fit until spoiled.
             s.agentHeight = 1.0f;
             f.engine.Service<NavMesh>().SetSettings(s);
         },
         "other geometry or settings"},
        {"cut short",
         [](NavMeshBakeFileTest& f) {
             // Drops the last 7 bytes and leaves the beginning whole, so the start of the file
             // alone can't reveal the damage.
             std::filesystem::resize_file(f.file, std::filesystem::file_size(f.file) - 7);
         },
         "damaged"},
        {"a flipped byte",
         [](NavMeshBakeFileTest& f) {
             // Opening for both in and out doesn't truncate, so put overwrites the single byte at
             // offset 200 and the length stays the same.
             std::fstream io(f.file, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(200);
             io.put('\x5a');
         },
         "damaged"},
        {"not a bake",
         [](NavMeshBakeFileTest& f) { std::ofstream(f.file, std::ios::trunc) << "hello"; },
         "not a baked mesh"},
        {"missing", [](NavMeshBakeFileTest& f) { std::filesystem::remove(f.file); },
         "no baked mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the first case's move, so that each bake starts from the same layout.
        block->transform().setLocalPosition({0, 1, 0});
        Bake();
        NavMesh& nav = Nav(file);
        // Spoiling comes after the bake and before Build, so the bake was good when written and
        // only this change can make it unfit.
        c.spoil(*this);
        // Cleared after the bake, so a warning found below comes from the Build under test or
        // later.
        Log::ClearRecent();
        ASSERT_TRUE(nav.Build());
        EXPECT_EQ(nav.source(), NavMesh::Source::Built);
        EXPECT_TRUE(Warned(c.warning));
        // The fallback has to be a working mesh, not just a warning.
        EXPECT_FALSE(Walk(nav).empty());
    }
}

}  // namespace
