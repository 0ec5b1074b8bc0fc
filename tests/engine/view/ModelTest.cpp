/*
 * Tests the model reader on binary glTF files built in memory and on the shipped assets, then the
 * cache that hands out models by path. Glb holds a JSON document and a binary block that a test
 * can edit before Bytes packs them into one file, and Parse feeds that file to the reader. Broken,
 * cut and scrambled files must be refused with a reason or give usable parts. The cache tests
 * count error lines in the recent log, so they depend on how often a failure is reported as well
 * as on the models returned.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/view/Model.h"
#include "support/QuietLog.h"

using namespace bw;
using nlohmann::json;

namespace {

// A binary glTF file made here: one triangle (or a quad) per primitive, every field settable.
struct Glb {
    json doc;
    std::vector<uint8_t> bin;

    // Appends the values to the binary block and returns the index of a new buffer view over them.
    template <class T>
    size_t View(const std::vector<T>& values) {
        // Pads to a multiple of four first, because glTF wants accessor data aligned to its
        // component size.
        while (bin.size() % 4)
            bin.push_back(0);
        size_t off = bin.size();
        bin.resize(off + values.size() * sizeof(T));
        std::memcpy(bin.data() + off, values.data(), values.size() * sizeof(T));
        doc["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", off}, {"byteLength", values.size() * sizeof(T)}});
        return doc["bufferViews"].size() - 1;
    }
    // Stores what it is given unchecked, so a test can describe data that does not match its view.
    size_t Accessor(size_t view, int component, size_t count, const char* type) {
        doc["accessors"].push_back(
            {{"bufferView", view}, {"componentType", component}, {"count", count}, {"type", type}});
        return doc["accessors"].size() - 1;
    }

    // A unit quad in the xy plane facing -z, with `material`.
    static Glb Quad() {
        Glb g;
        g.doc = {{"asset", {{"version", "2.0"}}},
                 {"scene", 0},
                 {"scenes", {{{"nodes", {0}}}}},
                 {"nodes", {{{"mesh", 0}, {"translation", {0, 1, 0}}}}},
                 {"materials",
                  {{{"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.25, 1.0, 1.0}}}}},
                   {{"extensions", {{"KHR_materials_unlit", json::object()}}}}}}};
        // Four corners take 48 bytes, the normals another 48 and the six indices 12, so the block
        // ends at 108 bytes. Accessors 0, 1 and 2 are positions, normals and indices, and the
        // broken-file cases rely on that order.
        std::vector<float> pos = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
        std::vector<float> nrm = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
        // Both triangles are wound so that their geometric normal points to -z, in agreement with
        // the normals above.
        std::vector<uint16_t> idx = {0, 2, 1, 0, 3, 2};
        size_t p = g.Accessor(g.View(pos), 5126, 4, "VEC3");
        size_t n = g.Accessor(g.View(nrm), 5126, 4, "VEC3");
        size_t i = g.Accessor(g.View(idx), 5123, 6, "SCALAR");
        json prim = {
            {"attributes", {{"POSITION", p}, {"NORMAL", n}}}, {"indices", i}, {"material", 0}};
        // json::array is spelled out because braces around a single json value may copy that value
        // instead of wrapping it in an array.
        json mesh = {{"primitives", json::array({prim})}};
        g.doc["meshes"] = json::array({mesh});
        return g;
    }

    // Packs a 12-byte header, then the JSON chunk and the binary chunk, each led by its length and
    // type. The binary chunk is not padded here; the quad's 108 bytes are already a multiple of
    // four.
    std::vector<uint8_t> Bytes() const {
        // Works on a copy, and adds the buffer entry only if the test has not set its own, so a
        // deliberately wrong one reaches the reader.
        json d = doc;
        if (!d.contains("buffers")) d["buffers"] = {{{"byteLength", bin.size()}}};
        std::string js = d.dump();
        // Chunks must end on a four-byte boundary, and trailing spaces leave the JSON's meaning
        // unchanged.
        while (js.size() % 4)
            js += ' ';
        std::vector<uint8_t> out;
        // Writes the low byte first, as the format requires, whatever the byte order of the
        // machine.
        auto u32 = [&](uint32_t v) {
            for (int k = 0; k < 4; ++k)
                out.push_back(static_cast<uint8_t>(v >> (8 * k)));
        };
        u32(0x46546C67);
        u32(2);
        // The total counts the header, both 8-byte chunk headers and both chunk bodies.
        u32(static_cast<uint32_t>(12 + 8 + js.size() + 8 + bin.size()));
        u32(static_cast<uint32_t>(js.size()));
        u32(0x4E4F534A);
        out.insert(out.end(), js.begin(), js.end());
        u32(static_cast<uint32_t>(bin.size()));
        u32(0x004E4942);
        out.insert(out.end(), bin.begin(), bin.end());
        return out;
    }
};

bool Parse(const std::vector<uint8_t>& bytes, Model& m, std::string& why) {
    return Model::Parse(bytes.data(), bytes.size(), m, why);
}

}  // namespace

TEST(ModelTest, ReadsTrianglesNodePlacementColoursAndTheUnlitExtension) {
    Glb g = Glb::Quad();
    // A second node under the first, turned half round y and moved: its triangles join the
    // unlit material's part, placed by both nodes.
    g.doc["nodes"][0]["children"] = {1};
    // The rotation is a quaternion in x, y, z, w order. A half turn round y sends (x, y, z) to
    // (-x, y, -z).
    g.doc["nodes"].push_back({{"mesh", 1}, {"rotation", {0, 1, 0, 0}}, {"translation", {2, 0, 0}}});
    // The copied mesh shares the first one's accessors, so only its material differs.
    g.doc["meshes"].push_back(g.doc["meshes"][0]);
    g.doc["meshes"][1]["primitives"][0]["material"] = 1;

    Model m;
    std::string why;
    ASSERT_TRUE(Parse(g.Bytes(), m, why)) << why;
    ASSERT_EQ(m.parts().size(), 2u);
    const ModelPart& lit = m.parts()[0];
    EXPECT_EQ(lit.indices.size(), 6u);
    EXPECT_FLOAT_EQ(lit.color.g, 0.25f);
    EXPECT_FALSE(lit.unlit);
    EXPECT_FLOAT_EQ(lit.positions[0].y, 0.5f);  // lifted by the root's translation
    const ModelPart& unlit = m.parts()[1];
    EXPECT_TRUE(unlit.unlit);
    // This material gives no base colour, so the glTF default of opaque white applies.
    EXPECT_EQ(unlit.color, glm::vec4(1.0f));
    // Turned half round: x mirrored and moved by 2, the normal now facing +z.
    EXPECT_NEAR(unlit.positions[0].x, 2.5f, 1e-5f);
    // The file's normal is (0, 0, -1), so a reader that turned only the positions would fail here.
    EXPECT_NEAR(unlit.normals[0].z, 1.0f, 1e-5f);
    // The file has no texture coordinates, yet the part must still have one per vertex.
    EXPECT_EQ(unlit.uvs.size(), unlit.positions.size());
    // The turned quad spans x from 1.5 to 2.5, while the first one ends at 0.5.
    EXPECT_NEAR(m.boundsMax().x, 2.5f, 1e-5f);
    // The lowest corner is at -0.5, and the root node lifts it by 1.
    EXPECT_NEAR(m.boundsMin().y, 0.5f, 1e-5f);
}

TEST(ModelTest, RefusesBrokenFilesWithTheirReason) {
    // Each case breaks a sound quad in one way: edit changes the document or block before packing,
    // bytes changes the finished file. A null function is skipped, and reason need only occur
    // somewhere in the message.
    struct Case {
        const char* what;
        std::function<void(Glb&)> edit;
        std::function<void(std::vector<uint8_t>&)> bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"not glb", nullptr, [](auto& b) { b[0] = 'X'; }, "not a binary glTF"},
        {"version 1", nullptr, [](auto& b) { b[4] = 1; }, "version 1"},
        {"length", nullptr, [](auto& b) { b.push_back(0); }, "length disagrees"},
        {"json chunk", nullptr,
         [](auto& b) {
             // Bytes 12 and 13 are the low half of the JSON chunk's length, which becomes 65535,
             // far more than the file holds.
             b[12] = 0xff;
             b[13] = 0xff;
         },
         "runs past"},
        {"asset", [](Glb& g) { g.doc.erase("asset"); }, nullptr, "asset"},
        {"index past vertices", [](Glb& g) { g.bin[g.bin.size() - 2] = 9; }, nullptr,
         "index points past"},
        {"accessor past view", [](Glb& g) { g.doc["accessors"][0]["count"] = 5; }, nullptr,
         "runs past its buffer view"},
        {"view past chunk", [](Glb& g) { g.doc["bufferViews"][1]["byteOffset"] = 1000000; },
         nullptr, "runs past the binary chunk"},
        {"wrong type", [](Glb& g) { g.doc["accessors"][1]["type"] = "VEC2"; }, nullptr,
         "is not VEC3"},
        {"missing mesh", [](Glb& g) { g.doc["nodes"][0]["mesh"] = 7; }, nullptr, "does not exist"},
        {"node loop", [](Glb& g) { g.doc["nodes"][0]["children"] = {0}; }, nullptr,
         "nest too deep"},
        {"lines", [](Glb& g) { g.doc["meshes"][0]["primitives"][0]["mode"] = 1; }, nullptr,
         "triangle lists"},
        {"outside buffer",
         [](Glb& g) {
             g.doc["buffers"] = {{{"uri", "x.bin"}}};
         },
         nullptr, "outside buffers"},
        {"needs draco",
         [](Glb& g) { g.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"}; }, nullptr,
         "extension"},
        {"colour",
         [](Glb& g) {
             g.doc["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"] = {1, 2, 3, 4};
         },
         nullptr, "baseColorFactor"},
        {"no triangles", [](Glb& g) { g.doc["nodes"][0].erase("mesh"); }, nullptr, "no triangles"},
        {"not a number",
         [](Glb& g) {
             // Overwrites the x of the first position, which sits at the start of the block.
             float nan = std::nanf("");
             std::memcpy(g.bin.data(), &nan, 4);
         },
         nullptr, "not a number"},
    };
    for (const Case& c : cases) {
        Glb g = Glb::Quad();
        if (c.edit) c.edit(g);
        std::vector<uint8_t> bytes = g.Bytes();
        if (c.bytes) c.bytes(bytes);
        Model m;
        std::string why;
        EXPECT_FALSE(Parse(bytes, m, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        // A refused file must not leave half-read parts behind.
        EXPECT_TRUE(m.empty()) << c.what;
    }
}

TEST(ModelTest, SurvivesTruncatedAndScrambledFiles) {
    // Every prefix, and random byte changes: refused or read, never a crash (run under the
    // sanitizers).
    std::vector<uint8_t> good = Glb::Quad().Bytes();
    Model m;
    std::string why;
    // Starts at zero, so an empty buffer is tried too. Every cut is refused, since the header
    // still states the full length or is itself incomplete.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(Parse(cut, m, why)) << n;
    }
    // The fixed seed repeats the same changes on each run, so a failing round can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = good;
        // Makes one to six changes: round 0 makes one, round 5 makes six.
        for (int k = 0; k < 1 + round % 6; ++k)
            b[rng() % b.size()] = static_cast<uint8_t>(rng());
        if (!Parse(b, m, why)) continue;
        // A scrambled file may still be read, but then its indices must stay inside the vertex
        // list.
        for (const ModelPart& p : m.parts())
            for (uint32_t i : p.indices)
                ASSERT_LT(i, p.positions.size());
    }
}

TEST(ModelTest, TheCacheRefusesEscapingPathsAndKeepsOneErrorPerMissingFile) {
    testsupport::QuietLog quiet;
    Engine engine;
    // A missing file gives an empty model rather than a null pointer, and asking again gives the
    // same object.
    auto missing = ModelCache::Get("no_such_model.glb");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->empty());
    EXPECT_EQ(ModelCache::Get("no_such_model.glb"), missing);
    EXPECT_TRUE(ModelCache::Get("../scenes/Boot.scene.json")->empty());
    int lines = 0;
    for (const Log::Line& l : Log::Recent())
        lines += l.error && l.text.find("no_such_model.glb") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST(ModelTest, EveryModelTheScenesNameIsShippedAndReads) {
    // Scene files and prefabs name their models as "model:file.glb".
    namespace fs = std::filesystem;
    std::set<std::string> named;
    const std::regex ref("\"model:([^\"]+)\"");
    for (const char* dir : {"/assets/scenes", "/assets/prefabs"})
        for (const auto& e : fs::directory_iterator(std::string(BELLWOOD_SOURCE_DIR) + dir)) {
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            // The regex iterators point into this string, so it has to be a named one that
            // outlives the loop.
            std::string s = text.str();
            for (std::sregex_iterator it(s.begin(), s.end(), ref), end; it != end; ++it)
                named.insert((*it)[1]);
        }
    // Without a lower bound, a search that found nothing would skip the loop below and pass.
    EXPECT_GE(named.size(), 15u);
    for (const std::string& path : named) {
        Model m;
        std::string why;
        EXPECT_TRUE(
            Model::Load(std::string(BELLWOOD_SOURCE_DIR) + "/assets/models/" + path, m, why))
            << path << ": " << why;
        EXPECT_GE(m.parts().size(), 1u) << path;
    }
}

namespace {

// Counts error lines containing the text, so one message naming a file twice still counts once.
int ErrorLinesNaming(const std::string& what) {
    int lines = 0;
    for (const Log::Line& l : Log::Recent())
        lines += l.error && l.text.find(what) != std::string::npos ? 1 : 0;
    return lines;
}

// The model a scene names and its renderers hold, read by the cache's readers while the scene
// is checked; compared with a plain read of the same file.
TEST(ModelReadersTest, ARequestedModelIsTheFileReadWholeAndItsErrorsAreReportedOnce) {
    testsupport::QuietLog quiet;
    Engine engine;
    const std::vector<std::string> shipped = {"atm.glb", "bed.glb", "wheel.glb", "sofa.glb",
                                              "tree.glb"};
    for (const std::string& path : shipped)
        ModelCache::Request(path);
    ModelCache::Request("no_such_model.glb");
    ModelCache::Request("../scenes/Boot.scene.json");  // refused, left to Get
    ModelCache::Request("atm.glb");                    // once is enough
    for (const std::string& path : shipped) {
        // Get must return the finished model even if the requested read is still under way.
        auto got = ModelCache::Get(path);
        Model direct;
        std::string why;
        ASSERT_TRUE(Model::Load(ModelCache::Directory() + "/" + path, direct, why)) << why;
        ASSERT_EQ(got->parts().size(), direct.parts().size()) << path;
        for (size_t i = 0; i < direct.parts().size(); ++i) {
            EXPECT_EQ(got->parts()[i].positions, direct.parts()[i].positions) << path;
            EXPECT_EQ(got->parts()[i].indices, direct.parts()[i].indices) << path;
        }
        EXPECT_EQ(got->path(), path);
        // A later Get shares the same object and does not read the file again.
        EXPECT_EQ(ModelCache::Get(path), got);
    }
    EXPECT_EQ(ErrorLinesNaming("no_such_model.glb"), 0);  // not asked for yet
    auto missing = ModelCache::Get("no_such_model.glb");
    EXPECT_TRUE(missing->empty());
    EXPECT_EQ(ModelCache::Get("no_such_model.glb"), missing);
    EXPECT_EQ(ErrorLinesNaming("no_such_model.glb"), 1);
    EXPECT_TRUE(ModelCache::Get("../scenes/Boot.scene.json")->empty());
    // The path was both requested and fetched, yet only one refusal may be logged.
    EXPECT_EQ(ErrorLinesNaming("refused"), 1);
}

TEST(ModelReadersTest, AnEngineCanGoWhileItsModelsAreStillBeingRead) {
    testsupport::QuietLog quiet;
    for (int round = 0; round < 20; ++round) {
        // The engine is destroyed at the end of every round, right after the requests. The test
        // has no expectations of its own and passes by finishing.
        Engine engine;
        for (const char* path : {"atm.glb", "canteen_counter.glb", "kitchen_counter.glb",
                                 "bedroom_desk.glb", "car_body.glb"})
            ModelCache::Request(path);
        // Odd rounds also empty the cache first, so both orders of teardown are covered.
        if (round % 2) ModelCache::Clear();  // entries dropped while their readers work
    }
}

}  // namespace
