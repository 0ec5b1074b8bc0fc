/*
 * Writes small JSON scenes, prefabs and assets into a temporary directory and checks what the
 * scene loader builds from them or how it refuses them. Probe's Describe gives its fields and
 * methods the names that the JSON uses. Tests that need live objects install the loader in the
 * engine and load a scene by name; checks of the exact error message go through Validate, which
 * needs no running scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneLoader.h"

using namespace bw;
namespace fs = std::filesystem;

namespace {

// Loaded as a shared asset: "asset:Stats" in a scene stands for data/Stats.json, which SetUp
// writes.
struct Stats {
    int Coins = 0;
    bool Flag = false;
    template <class B>
    static void Describe(B& t) {
        t.field("Coins", &Stats::Coins);
        t.field("Flag", &Stats::Flag);
    }
};

// A record nested in Probe's Levels, so that a reference and a list are also read from inside a
// list element.
struct LevelRecord {
    std::string Title;
    Ref<SceneObject> Spawn;
    std::vector<float> Times;
    template <class B>
    static void Describe(B& t) {
        t.field("Title", &LevelRecord::Title);
        t.field("Spawn", &LevelRecord::Spawn);
        t.field("Times", &LevelRecord::Times);
    }
};

class Probe : public Component {
public:
    int Count = 0;
    float Speed = 1.5f;
    std::string Label;
    glm::vec3 Offset{0};
    glm::vec4 Tint{1};
    Ref<SceneObject> Target;
    std::vector<Ref<SceneObject>> Targets;
    std::vector<LevelRecord> Levels;
    std::shared_ptr<Stats> Data;
    // Each binding pairs an object path with a "Probe.Method" name and, for a method with a
    // parameter, an "arg".
    std::vector<CallBinding> OnPress;
    // -1 until Awake runs, then whether Target was already set at that moment.
    int awakeSawTarget = -1;
    std::vector<int> calls;

    void Awake() override { awakeSawTarget = Target ? 1 : 0; }
    // -1 marks a Hit in calls, apart from the index that Pick records.
    void Hit() { calls.push_back(-1); }
    void Pick(int i) { calls.push_back(i); }

    template <class B>
    static void Describe(B& t) {
        t.field("Count", &Probe::Count);
        t.field("Speed", &Probe::Speed);
        t.field("Label", &Probe::Label);
        t.field("Offset", &Probe::Offset);
        t.field("Tint", &Probe::Tint);
        t.field("Target", &Probe::Target);
        t.field("Targets", &Probe::Targets);
        t.field("Levels", &Probe::Levels);
        t.field("Data", &Probe::Data);
        t.field("OnPress", &Probe::OnPress);
        t.method("Hit", &Probe::Hit);
        t.method("Pick", &Probe::Pick);
    }
};

}  // namespace

// Makes the type known under the name that "type" and "call" use in the JSON.
BW_REGISTER_COMPONENT(Probe)

namespace {

struct SceneLoaderTest : ::testing::Test {
    Engine engine;
    fs::path dir;
    void SetUp() override {
        Log::SetEcho(false);
        // Process id and test name keep runs side by side out of each other's files.
        dir = fs::temp_directory_path() /
              ("bw_scene_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        fs::create_directories(dir / "data");
        // The directories are set through static calls, not on the engine, so each test points
        // them at its own.
        SceneLoader::SetDirectories((dir / "scenes").string(), (dir / "prefabs").string());
        AssetStore::SetDirectory((dir / "data").string());
        Write("data/Stats.json", R"({"Coins": 42, "Flag": true})");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& rel, const std::string& text) {
        // The unnamed stream closes at the end of the statement, so the text is written out before
        // a loader reads it.
        std::ofstream(dir / rel) << text;
    }
    // Returns the loader's message for a scene made of the given objects array. Each call
    // overwrites the same file, so a test can run many cases in turn.
    std::string Validate(const std::string& objectsJson) {
        Write("scenes/T.scene.json", "{\"objects\": " + objectsJson + "}");
        std::string err;
        SceneLoader::ValidateFile((dir / "scenes/T.scene.json").string(), err);
        return err;
    }
};

}  // namespace

TEST_F(SceneLoaderTest, LoadsFieldsReferencesRecordsAssetsAndBindings) {
    Write("scenes/Main.scene.json", R"({"objects": [
      {"name": "Spawn", "position": [1, 2, 3]},
      {"name": "Root", "active": true, "children": [
        {"name": "Hidden", "active": false},
        {"name": "P", "components": [{"type": "Probe", "Count": 3, "Speed": 2,
           "Label": "hi", "Offset": [1, 0, -1], "Tint": "#ff000080",
           "Target": "../Hidden", "Targets": ["/Spawn", "/Root/Hidden"],
           "Levels": [{"Title": "One", "Spawn": "/Spawn", "Times": [0.5, 1]}],
           "Data": "asset:Stats",
           "OnPress": [{"target": "/Root/P", "call": "Probe.Pick", "arg": 7},
                       {"target": "/Root/P", "call": "Probe.Hit"}]}]}
      ]}]})");
    SceneLoader::Install(engine);
    ASSERT_TRUE(engine.LoadSceneNow("Main"));
    auto* p = engine.Find("/Root/P")->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Count, 3);
    EXPECT_FLOAT_EQ(p->Speed, 2.0f);
    EXPECT_EQ(p->Label, "hi");
    // The last two digits of #ff000080 are the alpha: hex 80 is 128 of 255.
    EXPECT_FLOAT_EQ(p->Tint.a, 128.0f / 255.0f);
    // Target was written as ../Hidden: up from P to Root, then down. A leading slash starts at the
    // top of the scene instead.
    EXPECT_EQ(p->Target.get(), engine.Find("/Root/Hidden"));
    EXPECT_EQ(p->awakeSawTarget, 1) << "references resolve before any creation callback";
    ASSERT_EQ(p->Targets.size(), 2u);
    EXPECT_EQ(p->Targets[0].get(), engine.Find("/Spawn"));
    ASSERT_EQ(p->Levels.size(), 1u);
    EXPECT_EQ(p->Levels[0].Spawn.get(), engine.Find("/Spawn"));
    EXPECT_EQ(p->Levels[0].Times, (std::vector<float>{0.5f, 1.0f}));
    ASSERT_TRUE(p->Data);
    EXPECT_EQ(p->Data->Coins, 42);
    EXPECT_FALSE(engine.Find("/Root/Hidden")->activeInHierarchy());
    for (auto& b : p->OnPress)
        b.Invoke();
    EXPECT_EQ(p->calls, (std::vector<int>{7, -1}));

    // The shared asset is one instance for the run.
    std::shared_ptr<Stats> first = p->Data;
    // LoadScene asks for the change and Frame carries it out. The old Probe goes with its scene,
    // so its Data was copied beforehand and the new Probe is looked up again.
    engine.LoadScene("Main");
    engine.Frame(0.016);
    auto* p2 = engine.Find("/Root/P")->GetComponent<Probe>();
    EXPECT_EQ(p2->Data.get(), first.get());
}

// Each case breaks one thing. The expected text starts at the object's path and goes down to the
// component, field and list index where there are any, so a nested mistake shows as
// Levels[0].Title.
TEST_F(SceneLoaderTest, BrokenFilesAreRefusedWithOneMessageNamingFileObjectAndField) {
    struct Case {
        const char* objects;
        const char* expect;
    } cases[] = {
        {R"([{"name": "A", "components": [{"type": "Nope"}]}])",
         "/A: Nope: unknown component type 'Nope'"},
        {R"([{"name": "A", "components": [{"type": "Probe", "Cuont": 1}]}])",
         "/A: Probe.Cuont: unknown field 'Cuont'"},
        {R"([{"name": "A", "components": [{"type": "Probe", "Count": "three"}]}])",
         "/A: Probe.Count: expected a whole number, got a text"},
        {R"([{"name": "A", "components": [{"type": "Probe", "Target": "/Missing"}]}])",
         "/A: Probe.Target: unresolved reference '/Missing': no object 'Missing'"},
        {R"([{"name": "B"}, {"name": "B"}, {"name": "A", "components": [{"type": "Probe", "Target": "/B"}]}])",
         "/A: Probe.Target: unresolved reference '/B': the path is ambiguous: more than one 'B'"},
        {R"([{"name": "A", "components": [{"type": "Probe", "Levels": [{"Title": 1}]}]}])",
         "/A: Probe.Levels[0].Title: expected a text, got a whole number"},
        {R"([{"name": "A", "components": [{"type": "Probe", "OnPress": [{"target": "/A", "call": "Probe.Nope"}]}]}])",
         "/A: Probe.OnPress[0]: Probe has no callable method 'Nope'"},
        {R"([{"name": "A", "components": [{"type": "Probe", "OnPress": [{"target": "/A", "call": "Probe.Pick"}]}]}])",
         "/A: Probe.OnPress[0]: Probe.Pick needs an \"arg\""},
        {R"([{"name": "A", "colour": 1}])", "/A: colour: unknown object member 'colour'"},
        {R"([{"name": "A", "components": [{"type": "Probe", "Data": "asset:Missing"}]}])",
         "/A: Probe.Data: asset 'Missing' not found"},
        {R"([{"name": "A", "prefab": "Missing"}])", "/A: prefab: prefab 'Missing' can't be read"},
    };
    for (const auto& c : cases) {
        std::string err = Validate(c.objects);
        EXPECT_NE(err.find("T.scene.json: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.expect), std::string::npos)
            << "got: " << err << "\nwant: " << c.expect;
    }
    // An array left open: the file isn't valid JSON, yet the message still names it.
    EXPECT_NE(Validate("[").find("T.scene.json"), std::string::npos);
    // The hundred brackets are balanced, so it is their depth that is refused, not the syntax.
    EXPECT_NE(Validate(std::string(100, '[') + std::string(100, ']')).find("nested deeper"),
              std::string::npos);
}

TEST_F(SceneLoaderTest, PrefabsAreInstancedWithOverrides) {
    Write("prefabs/Desk.json",
          R"({"name": "Desk", "components": [{"type": "Probe", "Count": 1, "Label": "desk"}],
      "children": [{"name": "Seat", "components": [{"type": "Probe", "Count": 5}]}]})");
    Write("prefabs/Self.json", R"({"name": "S", "children": [{"prefab": "Self"}]})");
    // Desk1 changes the prefab's root through its own members and the child through "overrides",
    // keyed by the child's name; Desk2 changes only its name.
    Write("scenes/Room.scene.json", R"({"objects": [
      {"prefab": "Desk", "name": "Desk1", "position": [1, 0, 0],
       "components": [{"type": "Probe", "Count": 2, "Target": "./Seat"}],
       "overrides": {"Seat": {"components": [{"type": "Probe", "Count": 9}]}}},
      {"prefab": "Desk", "name": "Desk2"}]})");
    SceneLoader::Install(engine);
    ASSERT_TRUE(engine.LoadSceneNow("Room"));
    auto* d1 = engine.Find("/Desk1")->GetComponent<Probe>();
    EXPECT_EQ(d1->Count, 2);
    EXPECT_EQ(d1->Label, "desk") << "fields not overridden keep the prefab's value";
    EXPECT_EQ(d1->Target.get(), engine.Find("/Desk1/Seat"));
    EXPECT_EQ(engine.Find("/Desk1/Seat")->GetComponent<Probe>()->Count, 9);
    // Desk1's override to 9 must not leak into the prefab, so Desk2 keeps 5.
    EXPECT_EQ(engine.Find("/Desk2/Seat")->GetComponent<Probe>()->Count, 5);
    EXPECT_FLOAT_EQ(engine.Find("/Desk1")->transform().position().x, 1.0f);
    // A component of a type the prefab already has is merged into it, not added as a second one.
    EXPECT_EQ(engine.Find("/Desk1")->GetComponents<Probe>().size(), 1u);

    EXPECT_NE(Validate(R"([{"prefab": "Self", "name": "X"}])").find("contains itself"),
              std::string::npos);
}

TEST_F(SceneLoaderTest, BrokenSceneChangeKeepsTheGameRunning) {
    Write("scenes/Good.scene.json", R"({"objects": [{"name": "G"}]})");
    Write("scenes/Bad.scene.json",
          R"({"objects": [{"name": "B", "components": [{"type": "Nope"}]}]})");
    SceneLoader::Install(engine);
    ASSERT_TRUE(engine.LoadSceneNow("Good"));
    // The change is tried in the next Frame, which must leave Good in place.
    engine.LoadScene("Bad");
    engine.Frame(0.016);
    EXPECT_EQ(engine.activeScene()->name(), "Good")
        << "a broken file is refused before the old scene goes";
    // A name with a path in it is refused as well; the log is where that shows.
    engine.LoadScene("../etc/passwd");
    engine.Frame(0.016);
    EXPECT_TRUE(Log::Contains("bad scene name '../etc/passwd'", true));
}
