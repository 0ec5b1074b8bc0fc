// Everything a run reads or sets up belongs to its engine: a second engine in the same process
// starts from scratch and leaves the first one as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/AudioClipCache.h"
#include "engine/core/Application.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/SpriteCache.h"
#include "support/TempDir.h"

using namespace bw;
namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// The smallest scene that loads: one root object, whose name tells the tests which version of the
// file was read. The name goes into the JSON unescaped, so it must hold no quotes or backslashes.
void WriteScene(const fs::path& file, const std::string& rootName) {
    std::ofstream(file) << R"({"objects": [{"name": ")" << rootName << R"("}]})";
}

}  // namespace

TEST(AssetPaths, AnInstalledGameFindsItsAssetsBesideItElseTheSourceTreeIsUsed) {
    TempDir prefix;
    const std::string exe = (prefix.path() / "bin" / "bellwood").string();
    const fs::path share = prefix.path() / "share" / "bellwood";
    // InstalledRoot only works out the path, from <prefix>/bin to <prefix>/share; it answers even
    // though the folder does not exist yet. FindRoot is the one that looks at the disk.
    EXPECT_EQ(AssetPaths::InstalledRoot(exe), share.string());
    EXPECT_EQ(AssetPaths::FindRoot(exe), AssetPaths::SourceRoot()) << "nothing installed";
    fs::create_directories(share);
    EXPECT_EQ(AssetPaths::FindRoot(exe), AssetPaths::SourceRoot())
        << "a share folder without scenes";
    // The scenes folder is what marks an installation as real; from here on the same executable
    // path gives the share folder.
    fs::create_directories(share / "scenes");
    EXPECT_EQ(AssetPaths::FindRoot(exe), share.string());
    EXPECT_EQ(AssetPaths::FindRoot(""), AssetPaths::SourceRoot()) << "no executable path";
    EXPECT_TRUE(fs::is_directory(fs::path(AssetPaths::SourceRoot()) / "scenes"));
}

TEST(AssetPaths, FoldersFollowTheRootUnlessPointedElsewhere) {
    // AssetPaths::Get hands out the settings of the current engine, so one has to exist before the
    // root is set.
    Engine engine;
    auto& paths = AssetPaths::Get();
    paths.SetRoot("/games/bw");
    EXPECT_EQ(SceneLoader::ScenesDirectory(), "/games/bw/scenes");
    EXPECT_EQ(SpriteCache::Directory(), "/games/bw/sprites");
    EXPECT_EQ(AudioClipCache::Directory(), "/games/bw/sounds");
    EXPECT_EQ(AssetStore::Directory(), "/games/bw/data");
    // Caches compare this number to learn that a folder has moved. The test asks only that it
    // differs, not by how much.
    const uint64_t before = paths.generation();
    SpriteCache::SetDirectory("/elsewhere/sprites");
    EXPECT_NE(paths.generation(), before) << "caches must notice";
    EXPECT_EQ(SpriteCache::Directory(), "/elsewhere/sprites");
    EXPECT_EQ(AudioClipCache::Directory(), "/games/bw/sounds");
    // An empty folder name removes the override, and the folder is derived from the root again.
    paths.SetFolder("sprites", "");
    EXPECT_EQ(SpriteCache::Directory(), "/games/bw/sprites");
    SpriteCache::SetDirectory("/elsewhere/sprites");
    paths.SetRoot("/opt/bw");
    EXPECT_EQ(SpriteCache::Directory(), "/opt/bw/sprites") << "a new root resets every folder";
}

TEST(EngineContext, TwoEnginesShareNoScenesAssetsNamesOrSettings) {
    Log::SetEcho(false);
    TempDir dir;
    fs::create_directories(dir.path() / "scenes");
    fs::create_directories(dir.path() / "prefabs");
    const std::string scenes = (dir.path() / "scenes").string();
    const std::string prefabs = (dir.path() / "prefabs").string();
    WriteScene(dir.path() / "scenes" / "T.scene.json", "One");

    // The static calls below act on the current engine, which is the one made last. This one is
    // current until the inner block makes another, and again once that block ends.
    Engine first;
    SpriteCache::SetDirectory(dir.path().string());
    SceneLoader::SetDirectories(scenes, prefabs);
    SceneLoader::Install(first);
    ASSERT_TRUE(first.LoadSceneNow("T"));
    ASSERT_TRUE(LayerMask::SetLayerName(12, "Cars"));
    Application::SetHeadless(false);
    int opened = 0;
    // The opener reports success either way, so only the counter can tell whether it was called.
    Application::SetUrlOpener([&](const std::string&) { return ++opened > 0; });
    auto click = AudioClipCache::Get("click.wav");
    ASSERT_GT(click->length(), 0.0);

    // Rewritten under the same name after the first engine has loaded it. From now on the root
    // object's name shows which engine read the file when.
    WriteScene(dir.path() / "scenes" / "T.scene.json", "Two");
    {
        Engine second;
        EXPECT_EQ(LayerMask::NameToLayer("Cars"), -1);
        EXPECT_TRUE(Application::isHeadless());
        // The second engine starts from the default folders, not from what was set on the first.
        EXPECT_EQ(SpriteCache::Directory(), AssetPaths::Get().root() + "/sprites");
        EXPECT_NE(SceneLoader::ScenesDirectory(), scenes);
        auto again = AudioClipCache::Get("click.wav");
        // Comparing pointers, not contents: both clips come from the same file. Holding the first
        // one in click keeps its address from being reused.
        EXPECT_NE(again, click) << "each engine reads its own clips";
        // This engine is headless and has no opener of its own, yet the call still reports
        // success.
        EXPECT_TRUE(Application::OpenURL("https://example.org/"));
        EXPECT_EQ(opened, 0) << "the first engine's opener is not this one's";
        // The rewritten file is read afresh: no cache to clear.
        SceneLoader::SetDirectories(scenes, prefabs);
        SceneLoader::Install(second);
        ASSERT_TRUE(second.LoadSceneNow("T"));
        EXPECT_NE(second.Find("/Two"), nullptr);
        // The same layer number as in the first engine, under another name. The check after the
        // block would read "Bikes" if the table were shared.
        EXPECT_TRUE(LayerMask::SetLayerName(12, "Bikes"));
    }

    // The second engine is gone. Each check from here on repeats a setting made before it existed.
    EXPECT_EQ(LayerMask::LayerToName(12), "Cars");
    EXPECT_FALSE(Application::isHeadless());
    EXPECT_TRUE(Application::OpenURL("https://example.org/"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(SpriteCache::Directory(), dir.path().string());
    EXPECT_EQ(AudioClipCache::Get("click.wav"), click);
    // The file on disk now says "Two". Finding /One shows that the first engine builds from the
    // contents it read earlier, not from the disk.
    ASSERT_TRUE(first.LoadSceneNow("T"));
    EXPECT_NE(first.Find("/One"), nullptr) << "the first engine keeps the scene it checked";
}

TEST(EngineContext, LayerNamesWithoutAnEngineAreTheBuiltInOnes) {
    // An engine left alive by an earlier test would make the checks below meaningless, so stop
    // here if there is one.
    ASSERT_FALSE(Engine::HasCurrent());
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 10);
    EXPECT_FALSE(LayerMask::SetLayerName(12, "Cars")) << "nothing to keep it in";
    // The refused name must not have been stored anywhere.
    EXPECT_EQ(LayerMask::NameToLayer("Cars"), -1);
}
