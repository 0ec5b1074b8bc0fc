/*
 * Turns binary glTF files into triangle lists grouped by material, and caches them per engine.
 * Model::Parse checks the header and chunks, then lets a Reader walk from the scene's root nodes
 * through meshes to the raw accessor bytes. While a scene is only checked, the field codec calls
 * ModelCache::Request, which queues files for background threads; the real build calls
 * ModelCache::Get, which waits for a queued file or reads it on the spot. Both meet in ModelStore,
 * whose mutex guards the map, the queue and the reader count, and whose `done` condition announces
 * finished entries.
 */
#include "engine/view/Model.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <initializer_list>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

#include "engine/core/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonGuard.h"
#include "engine/core/Log.h"
#include "engine/scene/LoadContext.h"
#include "engine/ui/SpriteCache.h"

namespace bw {
namespace {

constexpr uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
constexpr uint32_t kChunkBin = 0x004E4942;   // "BIN\0"
constexpr int kFloat = 5126, kUShort = 5123, kUInt = 5125, kUByte = 5121;

// Assembles the little-endian value byte by byte, so `p` needs no alignment and the host's byte
// order does not matter. The caller makes sure four bytes are there.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The whole parse in one place, failing through `why`.
class Reader {
public:
    // Keeps a reference and a pointer, not copies: the document and the file's bytes must outlive
    // the reader. `bin` may be null when `binSize` is 0.
    Reader(const Json& doc, const uint8_t* bin, size_t binSize)
        : doc_(doc), bin_(bin), binSize_(binSize) {}

    // Returns false so that a check can record its reason and leave in one statement.
    bool Fail(const std::string& why) {
        why_ = why;
        return false;
    }
    const std::string& why() const { return why_; }

    // An integer member in [0, limit).
    bool Index(const Json& o, const char* key, size_t limit, size_t& out, bool required = true) {
        auto it = o.find(key);
        if (it == o.end()) {
            if (required) return Fail(std::string("missing \"") + key + "\"");
            // SIZE_MAX stands for "absent". Callers with optional members pass limits below it, so
            // a real index cannot be mistaken for it.
            out = SIZE_MAX;
            return true;
        }
        if (!it->is_number_integer() && !it->is_number_unsigned())
            return Fail(std::string("\"") + key + "\" is not a whole number");
        // An unsigned value beyond the signed range turns negative here and is refused by the next
        // test.
        auto v = it->get<long long>();
        if (v < 0 || static_cast<unsigned long long>(v) >= limit)
            return Fail(std::string("\"") + key + "\" is out of range");
        out = static_cast<size_t>(v);
        return true;
    }

    // A missing or mistyped member reads as an empty list, so callers need only their bounds
    // check. The list is static because a reference to it is returned.
    const Json& Array(const char* key) {
        static const Json kEmpty = Json::array();
        auto it = doc_.find(key);
        return it != doc_.end() && it->is_array() ? *it : kEmpty;
    }

    // The bytes of accessor `index`: element type, component type, count and stride checked.
    bool Accessor(size_t index, const char* type, std::initializer_list<int> components,
                  size_t& count, const uint8_t*& data, size_t& stride, int& componentType) {
        const Json& accessors = Array("accessors");
        if (index >= accessors.size() || !accessors[index].is_object())
            return Fail("accessor " + std::to_string(index) + " does not exist");
        const Json& a = accessors[index];
        std::string t = a.value("type", std::string());
        if (t != type) return Fail("accessor " + std::to_string(index) + " is not " + type);
        componentType = a.value("componentType", 0);
        bool known = false;
        for (int c : components)
            known = known || c == componentType;
        if (!known) return Fail("accessor " + std::to_string(index) + " has an unusable type");
        if (a.contains("sparse")) return Fail("sparse accessors are not read");
        size_t n = 0;
        // The bound is exclusive, hence the extra one: a count of exactly three times the vertex
        // cap still passes.
        if (!Index(a, "count", kMaxVerticesPlusOne(), n)) return false;
        size_t views = Array("bufferViews").size();
        size_t viewIndex = 0;
        if (!Index(a, "bufferView", views, viewIndex)) return false;
        const Json& v = Array("bufferViews")[viewIndex];
        if (!v.is_object()) return Fail("buffer view is not an object");
        size_t buffer = 0;
        if (!Index(v, "buffer", 1, buffer)) return false;
        size_t viewOffset = 0, viewLength = 0, accOffset = 0, viewStride = 0;
        if (!Size(v, "byteOffset", viewOffset) || !Size(v, "byteLength", viewLength) ||
            !Size(a, "byteOffset", accOffset) || !Size(v, "byteStride", viewStride))
            return false;
        // Bytes per component, then per element: a VEC3 of floats is 4 * 3 = 12 bytes, a SCALAR of
        // unsigned shorts 2.
        size_t per = (componentType == kFloat || componentType == kUInt) ? 4u
                     : componentType == kUShort                          ? 2u
                                                                         : 1u;
        size_t width = t == "VEC3" ? 3u : t == "VEC2" ? 2u : 1u;
        size_t element = per * width;
        // No stride, or 0, means that the elements lie back to back.
        stride = viewStride ? viewStride : element;
        if (stride < element || stride > 252) return Fail("bad byte stride");
        // Compared by subtraction after the offset is known to fit, so the sum of offset and
        // length cannot wrap round.
        if (viewOffset > binSize_ || viewLength > binSize_ - viewOffset)
            return Fail("buffer view runs past the binary chunk");
        if (accOffset > viewLength) return Fail("accessor starts past its buffer view");
        // The last element needs only its own bytes, not a whole stride: three 12-byte elements 16
        // bytes apart take 16 * 2 + 12 = 44 bytes, not 48. The n > 0 test keeps n - 1 from
        // wrapping.
        if (n > 0 && (stride * (n - 1) + element > viewLength - accOffset))
            return Fail("accessor runs past its buffer view");
        if ((viewOffset + accOffset) % per != 0) return Fail("misaligned accessor");
        count = n;
        data = bin_ + viewOffset + accOffset;
        return true;
    }

    // A byte count or offset; absent means 0. Values above the file size cap are refused, which
    // keeps sums of two offsets far from overflow.
    bool Size(const Json& o, const char* key, size_t& out) {
        out = 0;
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_number_integer() && !it->is_number_unsigned())
            return Fail(std::string("\"") + key + "\" is not a whole number");
        auto v = it->get<long long>();
        if (v < 0 || static_cast<unsigned long long>(v) > kMaxFileBytes)
            return Fail(std::string("\"") + key + "\" is out of range");
        out = static_cast<size_t>(v);
        return true;
    }

    static size_t kMaxVerticesPlusOne() { return Model::kMaxVertices * 3 + 1; }

    // A float accessor's elements in place: `width` floats each, `stride` bytes apart.
    struct FloatView {
        const uint8_t* data = nullptr;
        size_t stride = 0, count = 0;
        bool At(size_t i, size_t k, float& f) const {
            // Copied rather than read through a float pointer, since the bytes need not be aligned
            // in memory for a float. The result is false for NaN and infinity, though `f` is
            // written all the same.
            std::memcpy(&f, data + i * stride + k * 4, 4);
            return std::isfinite(f);
        }
    };

    bool Floats(size_t index, const char* type, FloatView& out) {
        int ct = 0;
        return Accessor(index, type, {kFloat}, out.count, out.data, out.stride, ct);
    }

    // The indices of accessor `index`, and the largest of them (0 for none).
    bool Indices(size_t index, std::vector<uint32_t>& out, uint32_t& largest) {
        const uint8_t* data = nullptr;
        size_t stride = 0, count = 0;
        int ct = 0;
        if (!Accessor(index, "SCALAR", {kUByte, kUShort, kUInt}, count, data, stride, ct))
            return false;
        out.resize(count);
        uint32_t top = 0;
        // Generic over the decoder, so the component type is chosen once below and not again for
        // each index.
        auto read = [&](auto at) {
            for (size_t i = 0; i < count; ++i) {
                uint32_t v = at(data + i * stride);
                top = std::max(top, v);
                out[i] = v;
            }
        };
        if (ct == kUInt)
            read([](const uint8_t* p) { return ReadU32(p); });
        else if (ct == kUShort)
            read([](const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); });
        else
            read([](const uint8_t* p) { return static_cast<uint32_t>(p[0]); });
        largest = top;
        return true;
    }

    // Builds the node's local matrix from "matrix" if it has one, else from translation, rotation
    // and scale. Absent members keep the identity values set beforehand, because `vec` succeeds
    // without touching its output.
    bool NodeMatrix(const Json& node, glm::mat4& m) {
        m = glm::mat4(1.0f);
        auto number = [](const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); };
        auto vec = [&](const char* key, size_t n, float* out) -> bool {
            auto it = node.find(key);
            if (it == node.end()) return true;
            if (!it->is_array() || it->size() != n) return Fail(std::string("bad \"") + key + "\"");
            for (size_t i = 0; i < n; ++i) {
                if (!number((*it)[i])) return Fail(std::string("bad \"") + key + "\"");
                out[i] = (*it)[i].get<float>();
            }
            return true;
        };
        if (node.contains("matrix")) {
            float v[16];
            if (!vec("matrix", 16, v)) return false;
            // The file lists the matrix column by column, which is also how glm stores it, so no
            // transpose is needed.
            std::memcpy(&m[0][0], v, sizeof v);
            return true;
        }
        float t[3] = {0, 0, 0}, r[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
        if (!vec("translation", 3, t) || !vec("rotation", 4, r) || !vec("scale", 3, s))
            return false;
        // The file orders a quaternion x, y, z, w, while this constructor takes w first.
        glm::quat q(r[3], r[0], r[1], r[2]);
        // A quaternion of length zero has no direction to normalise, and dividing by its length
        // would fill the matrix with NaN.
        if (glm::length(q) < 1e-6f) return Fail("bad \"rotation\"");
        // Applied right to left: scale, then rotate, then translate. Another order would scale or
        // turn the offset too.
        m = glm::translate(glm::mat4(1.0f), glm::vec3(t[0], t[1], t[2])) *
            glm::mat4_cast(glm::normalize(q)) *
            glm::scale(glm::mat4(1.0f), glm::vec3(s[0], s[1], s[2]));
        return true;
    }

    bool Material(size_t index, ModelPart& part) {
        // A primitive without a material keeps the part's default look.
        if (index == SIZE_MAX) return true;
        const Json& mats = Array("materials");
        if (index >= mats.size() || !mats[index].is_object())
            return Fail("material " + std::to_string(index) + " does not exist");
        const Json& m = mats[index];
        part.name = m.value("name", std::string());
        if (auto pbr = m.find("pbrMetallicRoughness"); pbr != m.end() && pbr->is_object()) {
            if (auto f = pbr->find("baseColorFactor"); f != pbr->end()) {
                if (!f->is_array() || f->size() != 4) return Fail("bad \"baseColorFactor\"");
                for (int i = 0; i < 4; ++i) {
                    const Json& c = (*f)[static_cast<size_t>(i)];
                    if (!c.is_number()) return Fail("bad \"baseColorFactor\"");
                    double v = c.get<double>();
                    // Written as a negated range so that NaN fails as well.
                    if (!(v >= 0.0 && v <= 1.0)) return Fail("bad \"baseColorFactor\"");
                    part.color[i] = static_cast<float>(v);
                }
            }
        }
        if (auto ext = m.find("extensions"); ext != m.end() && ext->is_object())
            part.unlit = ext->contains("KHR_materials_unlit");
        return true;
    }

    // Appends the triangles of mesh `index` under `world` to the part of their material.
    bool Mesh(size_t index, const glm::mat4& world, std::map<size_t, ModelPart>& parts,
              size_t& vertices) {
        const Json& meshes = Array("meshes");
        if (index >= meshes.size() || !meshes[index].is_object())
            return Fail("mesh " + std::to_string(index) + " does not exist");
        auto prims = meshes[index].find("primitives");
        if (prims == meshes[index].end() || !prims->is_array())
            return Fail("mesh " + std::to_string(index) + " has no primitives");
        // Normals take the inverse transpose so that they stay perpendicular to their surface
        // under uneven scale: stretching x by 2 turns the normal (1, 1, 0) into (0.5, 1, 0) before
        // it is normalised. Taking only the 3x3 part leaves the translation out.
        glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(world)));
        for (const Json& p : *prims) {
            if (!p.is_object()) return Fail("a primitive is not an object");
            // A primitive that names no mode is a triangle list, so 4 is the default as well as
            // the one accepted value.
            if (p.value("mode", 4) != 4) return Fail("only triangle lists are read");
            auto attrs = p.find("attributes");
            if (attrs == p.end() || !attrs->is_object())
                return Fail("a primitive has no attributes");
            size_t pos = 0, nrm = 0, uv = 0, idx = 0, mat = 0;
            // Only leaves SIZE_MAX free for "absent"; whether the accessor or material exists is
            // checked where it is looked up.
            size_t big = SIZE_MAX - 1;
            if (!Index(*attrs, "POSITION", big, pos) || !Index(*attrs, "NORMAL", big, nrm) ||
                !Index(*attrs, "TEXCOORD_0", big, uv, false) || !Index(p, "indices", big, idx) ||
                !Index(p, "material", big, mat, false))
                return false;
            FloatView P, N, T;
            if (!Floats(pos, "VEC3", P) || !Floats(nrm, "VEC3", N)) return false;
            size_t np = P.count;
            if (N.count != np) return Fail("normals and positions differ in count");
            if (uv != SIZE_MAX) {
                if (!Floats(uv, "VEC2", T)) return false;
                if (T.count != np) return Fail("texture coordinates and positions differ in count");
            }
            std::vector<uint32_t> I;
            uint32_t largest = 0;
            if (!Indices(idx, I, largest)) return false;
            if (I.size() % 3 != 0) return Fail("indices are not whole triangles");
            // Checked against this primitive's own vertices, before the indices are shifted;
            // afterwards they could reach into a neighbour's range unnoticed.
            if (!I.empty() && largest >= np) return Fail("an index points past the vertices");
            // Counts vertices as placed, so a mesh used by two nodes counts twice. The cap is
            // tested before the part's vertex arrays grow.
            vertices += np;
            if (vertices > kMaxVertices) return Fail("too many vertices");
            // Parts are keyed by material index across the whole model, with SIZE_MAX for no
            // material. The material is read only when its part is first needed.
            auto it = parts.find(mat);
            if (it == parts.end()) {
                ModelPart part;
                if (!Material(mat, part)) return false;
                it = parts.emplace(mat, std::move(part)).first;
            }
            ModelPart& part = it->second;
            const size_t base = part.positions.size();
            part.positions.resize(base + np);
            part.normals.resize(base + np);
            // The three arrays must stay equally long, so a primitive without texture coordinates
            // still gets (0, 0) for each vertex.
            part.uvs.resize(base + np, glm::vec2(0.0f));
            // An exact comparison is enough: it merely skips the multiplication for nodes that
            // stand at the identity.
            const bool moved = world != glm::mat4(1.0f);
            for (size_t v = 0; v < np; ++v) {
                glm::vec3 a, n;
                for (glm::length_t k = 0; k < 3; ++k)
                    if (!P.At(v, k, a[k]) || !N.At(v, k, n[k]))
                        return Fail("a vertex value is not a number");
                if (uv != SIZE_MAX) {
                    glm::vec2& t = part.uvs[base + v];
                    if (!T.At(v, 0, t.x) || !T.At(v, 1, t.y))
                        return Fail("a vertex value is not a number");
                }
                if (moved) {
                    a = glm::vec3(world * glm::vec4(a, 1.0f));
                    n = normalMat * n;
                }
                part.positions[base + v] = a;
                float len = glm::length(n);
                // Brings each normal to unit length, whether or not the node moved it. One too
                // short to divide by becomes straight up instead.
                part.normals[base + v] = len > 1e-8f ? n / len : glm::vec3(0, 1, 0);
            }
            const size_t at = part.indices.size();
            part.indices.resize(at + I.size());
            // Indices count from the primitive's first vertex, so they are shifted by what the
            // part held before: with 24 vertices already there, index 3 becomes 27.
            for (size_t k = 0; k < I.size(); ++k)
                part.indices[at + k] = static_cast<uint32_t>(base) + I[k];
        }
        return true;
    }

    // Visits a node and then its children, depth first, handing down the product of the matrices
    // so far. The parse stops at the first failure, and parts filled by then are discarded by
    // Parse.
    bool Node(size_t index, const glm::mat4& parent, int depth, std::map<size_t, ModelPart>& parts,
              size_t& vertices) {
        // A child list that leads back to an ancestor would recurse without end; the depth cap
        // stops it as it does an honest deep tree.
        if (depth > kMaxNodeDepth) return Fail("nodes nest too deep (or form a loop)");
        const Json& nodes = Array("nodes");
        if (index >= nodes.size() || !nodes[index].is_object())
            return Fail("node " + std::to_string(index) + " does not exist");
        const Json& node = nodes[index];
        glm::mat4 local;
        if (!NodeMatrix(node, local)) return false;
        glm::mat4 world = parent * local;
        size_t mesh = 0;
        if (!Index(node, "mesh", SIZE_MAX - 1, mesh, false)) return false;
        if (mesh != SIZE_MAX && !Mesh(mesh, world, parts, vertices)) return false;
        if (auto kids = node.find("children"); kids != node.end()) {
            if (!kids->is_array()) return Fail("bad \"children\"");
            for (const Json& k : *kids) {
                if (!k.is_number_unsigned() && !k.is_number_integer()) return Fail("bad child");
                auto c = k.get<long long>();
                // Only the sign is tested here; the call below refuses an index beyond the node
                // list.
                if (c < 0) return Fail("bad child");
                if (!Node(static_cast<size_t>(c), world, depth + 1, parts, vertices)) return false;
            }
        }
        return true;
    }

private:
    static constexpr size_t kMaxFileBytes = Model::kMaxFileBytes;
    static constexpr size_t kMaxVertices = Model::kMaxVertices;
    static constexpr int kMaxNodeDepth = Model::kMaxNodeDepth;
    const Json& doc_;
    const uint8_t* bin_;
    size_t binSize_;
    std::string why_;
};

}  // namespace

// Fills `out` from a whole file in memory. On failure `why` holds the reason and `out` has no
// parts and zero bounds; on success `why` is left as it was. The model's path is not touched.
bool Model::Parse(const uint8_t* data, size_t size, Model& out, std::string& why) {
    out.parts_.clear();
    out.min_ = out.max_ = glm::vec3(0.0f);
    auto fail = [&](const std::string& w) {
        why = w;
        out.parts_.clear();
        return false;
    };
    if (size > kMaxFileBytes) return fail("the file is larger than 16 MB");
    // Twelve bytes of file header and eight of the first chunk's header: the fixed-offset reads
    // below rely on them being there.
    if (size < 20 || !data) return fail("too short for a binary glTF file");
    if (ReadU32(data) != kMagic) return fail("not a binary glTF file (.glb)");
    if (ReadU32(data + 4) != 2)
        return fail("glTF version " + std::to_string(ReadU32(data + 4)) + " (only 2 is read)");
    if (ReadU32(data + 8) != size) return fail("the header's length disagrees with the file's");
    uint32_t jsonLength = ReadU32(data + 12);
    if (ReadU32(data + 16) != kChunkJson) return fail("the first chunk is not JSON");
    // The size is known to be at least 20, so the subtraction cannot wrap.
    if (jsonLength > size - 20) return fail("the JSON chunk runs past the end");
    std::string_view text(reinterpret_cast<const char*>(data + 20), jsonLength);
    const uint8_t* bin = nullptr;
    size_t binSize = 0;
    size_t at = 20 + static_cast<size_t>(jsonLength);
    // Chunks start on multiples of four: JSON ending at byte 53 puts the next header at 56.
    at = (at + 3) & ~static_cast<size_t>(3);
    // Without room for another header there is no binary chunk. `bin` stays null with size 0, and
    // an accessor with any elements then fails its bounds check.
    if (at + 8 <= size) {
        uint32_t length = ReadU32(data + at);
        if (ReadU32(data + at + 4) == kChunkBin) {
            if (length > size - at - 8) return fail("the binary chunk runs past the end");
            bin = data + at + 8;
            binSize = length;
        }
    }
    std::string jsonWhy;
    Json doc = ParseJsonSafely(text, jsonWhy);
    if (doc.is_discarded()) return fail("its JSON does not parse: " + jsonWhy);
    if (!doc.is_object()) return fail("its JSON is not an object");
    auto asset = doc.find("asset");
    // rfind from position 0 is a prefix test: "2.0" passes, "12.0" does not.
    if (asset == doc.end() || !asset->is_object() ||
        asset->value("version", std::string()).rfind("2.", 0) != 0)
        return fail("no \"asset\" with version 2.x");
    // Only extensions the file declares as required can refuse it; others are ignored.
    if (auto req = doc.find("extensionsRequired"); req != doc.end()) {
        if (!req->is_array()) return fail("bad \"extensionsRequired\"");
        for (const Json& e : *req)
            if (!e.is_string() || e.get<std::string>() != "KHR_materials_unlit")
                return fail("it needs an extension that is not read: " +
                            (e.is_string() ? e.get<std::string>() : std::string("?")));
    }
    if (auto buffers = doc.find("buffers"); buffers != doc.end()) {
        if (!buffers->is_array() || buffers->size() > 1)
            return fail("only the file's own binary chunk is read as a buffer");
        if (!buffers->empty()) {
            const Json& b = (*buffers)[0];
            if (!b.is_object() || b.contains("uri")) return fail("outside buffers are not read");
            // A missing length becomes -1 and is refused. The chunk may be longer than the buffer,
            // since it can end in padding.
            auto len = b.value("byteLength", -1LL);
            if (len < 0 || static_cast<size_t>(len) > binSize)
                return fail("the buffer is longer than the binary chunk");
        }
    }
    Reader r(doc, bin, binSize);
    const Json& scenes = r.Array("scenes");
    std::vector<size_t> roots;
    if (!scenes.empty()) {
        // The first scene is used when the file does not choose one.
        size_t scene = 0;
        if (doc.contains("scene") && !r.Index(doc, "scene", scenes.size(), scene))
            return fail(r.why());
        const Json& sc = scenes[scene];
        if (!sc.is_object()) return fail("bad scene");
        if (auto nodes = sc.find("nodes"); nodes != sc.end()) {
            if (!nodes->is_array()) return fail("bad scene nodes");
            for (const Json& n : *nodes) {
                if (!n.is_number_integer() && !n.is_number_unsigned())
                    return fail("bad scene node");
                auto v = n.get<long long>();
                if (v < 0) return fail("bad scene node");
                roots.push_back(static_cast<size_t>(v));
            }
        }
    } else {
        for (size_t i = 0; i < r.Array("nodes").size(); ++i)
            roots.push_back(i);
    }
    std::map<size_t, ModelPart> parts;
    size_t vertices = 0;
    for (size_t n : roots)
        if (!r.Node(n, glm::mat4(1.0f), 0, parts, vertices)) return fail(r.why());
    // From here on there is at least one vertex, so the bounds below come from real points.
    if (vertices == 0) return fail("it has no triangles");
    bool first = true;
    // The map's order makes the parts come out by rising material index, with the one without a
    // material last.
    for (auto& [index, part] : parts) {
        for (const glm::vec3& p : part.positions) {
            // The first point seeds both corners. Starting from zero would pull the origin into
            // the box: points between x = 2 and 3 would give 0 to 3.
            out.min_ = first ? p : glm::min(out.min_, p);
            out.max_ = first ? p : glm::max(out.max_, p);
            first = false;
        }
        // The part is emptied by the move, so its positions have to be measured first.
        out.parts_.push_back(std::move(part));
    }
    return true;
}

// Reads the file in blocks and gives up once it passes the cap, so a huge file is not taken into
// memory whole. When it returns early, `out` stays as it was.
bool Model::Load(const std::string& file, Model& out, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "not found (" + file + ")";
        return false;
    }
    std::vector<uint8_t> bytes;
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        // The last read usually comes up short and ends the loop; gcount still tells how many
        // bytes it delivered.
        auto got = static_cast<size_t>(in.gcount());
        bytes.insert(bytes.end(), buf, buf + got);
        if (bytes.size() > kMaxFileBytes) {
            why = "larger than 16 MB";
            return false;
        }
    }
    return Parse(bytes.data(), bytes.size(), out, why);
}

namespace {

// One model of the cache: read on the spot, or by a reader thread while the scene is checked.
struct Entry {
    // Made with the entry, so Get has a model to return even when the file is unusable: one
    // without parts.
    std::shared_ptr<Model> model = std::make_shared<Model>();
    // Set under the store's lock once reading ends. Until then `model` and `why` belong to the
    // thread that reads them.
    bool ready = false;
    // Keeps a bad file from being logged again at each Get.
    bool reported = false;
    bool refused = false;  // its path leaves the model folder
    std::string why;       // why it is not usable; empty when it is
};

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr unsigned kMaxReaders = 0;
#else
constexpr unsigned kMaxReaders = 3;
#endif

// One core is the loading thread's; the readers take what else this process may run on.
unsigned ReaderCount() {
    // May be 0 when the number is unknown, which ends as no readers below.
    unsigned cores = std::thread::hardware_concurrency();
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t allowed;
    // The affinity mask can be narrower than the machine: a process held to 2 of 8 cores gets 1
    // reader, not 3.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        cores = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    return std::min(kMaxReaders, cores > 1 ? cores - 1 : 0u);
}

// One engine's models; dropped when the asset folders move. Requested models are read by up to
// three threads (fewer on small machines), which end when nothing is left to read.
struct ModelStore : EngineService {
    explicit ModelStore(Engine&) : readerLimit(ReaderCount()) {}
    ~ModelStore() override {
        std::unique_lock lock(mutex);
        // Drops what has not been started, so each reader leaves after the file in its hands. The
        // lock must be released before joining, because a reader needs it to finish.
        queue.clear();
        lock.unlock();
        for (auto& t : readers)
            t.join();
    }

    std::mutex mutex;
    std::condition_variable done;
    std::map<std::string, std::shared_ptr<Entry>> models;
    uint64_t generation = 0;
    std::deque<std::pair<std::string, std::shared_ptr<Entry>>> queue;  // full file names
    std::vector<std::thread> readers;
    unsigned reading = 0;  // readers still running
    const unsigned readerLimit;

    // Under the lock.
    void Refresh(uint64_t now) {
        if (generation != now) {
            models.clear();
            generation = now;
        }
    }

    // Fills an entry and lets no standard exception out: one escaping a reader thread would end
    // the program. It takes no lock itself.
    static void Read(const std::string& file, Entry& e) {
        try {
            if (!Model::Load(file, *e.model, e.why) && e.why.empty()) e.why = "unreadable";
        } catch (const std::exception& x) {  // out of memory, or a value of a wrong type
            // A parse cut short may leave half a model, so it is replaced by an empty one; the
            // path is saved first because the reset would lose it.
            std::string path = e.model->path();
            *e.model = Model();
            e.model->SetPath(std::move(path));
            e.why = x.what();
        }
    }

    // The body of a reader thread: takes files until the queue is empty, holding the lock except
    // while reading, so several files can be read side by side.
    void Reader() {
        std::unique_lock lock(mutex);
        while (!queue.empty()) {
            // Moved out before the pop destroys the queue's element; the local pointer keeps the
            // entry alive while the lock is off.
            auto [file, entry] = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            Read(file, *entry);
            lock.lock();
            entry->ready = true;
            done.notify_all();
        }
        // Happens under the same lock that saw the queue empty, so Request cannot count on a
        // reader that is about to leave.
        --reading;
    }
};

}  // namespace

void ModelCache::SetDirectory(const std::string& dir) {
    AssetPaths::Get().SetFolder("models", dir);
}

std::string ModelCache::Directory() {
    return AssetPaths::Get().Folder("models");
}

// Later requests read from disk again and may report errors anew. Models already handed out live
// on through their shared pointers, and files still queued are read to the end.
void ModelCache::Clear() {
    auto& s = Engine::Current().Service<ModelStore>();
    std::lock_guard lock(s.mutex);
    s.models.clear();
}

// Queues a model for reading and returns without waiting for it. A path already known, whether
// queued or finished, is not queued twice.
void ModelCache::Request(const std::string& path) {
    auto& paths = AssetPaths::Get();
    auto& s = Engine::Current().Service<ModelStore>();
    std::string why;
    if (!SpriteCache::CheckPath(path, why)) return;  // Get reports it
    std::unique_lock lock(s.mutex);
    s.Refresh(paths.generation());
    if (s.models.count(path)) return;
    const unsigned readers = s.readerLimit;
    if (readers == 0) return;  // read when it is asked for
    auto entry = std::make_shared<Entry>();
    entry->model->SetPath(path);
    s.models.emplace(path, entry);
    s.queue.emplace_back(paths.Folder("models") + "/" + path, entry);
    // Adds a thread only while there are fewer readers than the limit and than files waiting: one
    // reader with one file waiting is left to take it, two waiting files bring a second reader.
    if (s.reading >= readers || s.reading >= s.queue.size()) return;
    // Joining under the lock cannot deadlock: a count of 0 means that each thread has already made
    // its last use of the mutex.
    if (s.reading == 0) {
        for (auto& t : s.readers)
            t.join();  // each has left its loop
        s.readers.clear();
    }
    try {
        // The new thread first waits for the lock held here, so the count goes up before that
        // thread can lower it.
        s.readers.emplace_back([&s] { s.Reader(); });
        ++s.reading;
    } catch (const std::system_error&) {
        // No thread to be had: the reader already running, or Get, reads it.
        if (s.reading == 0) {
            // With no reader left nobody would ever mark this entry ready, and Get would wait for
            // good. Removing it makes Get read the file itself.
            s.queue.clear();
            s.models.erase(path);
        }
    }
}

// Returns the cached model, waiting for it or reading it as needed. The result is not null: a
// refused path or a bad file gives a model without parts, and that failure is cached too.
std::shared_ptr<const Model> ModelCache::Get(const std::string& path) {
    auto& paths = AssetPaths::Get();
    auto& s = Engine::Current().Service<ModelStore>();
    std::unique_lock lock(s.mutex);
    s.Refresh(paths.generation());
    std::shared_ptr<Entry> entry;
    if (auto it = s.models.find(path); it != s.models.end()) {
        entry = it->second;
        // Waiting releases the lock so that the reader can finish. The local pointer keeps the
        // entry valid if the cache is cleared meanwhile.
        s.done.wait(lock, [&] { return entry->ready; });
    } else {
        entry = std::make_shared<Entry>();
        std::string why;
        if (!SpriteCache::CheckPath(path, why)) {
            entry->why = why;
            entry->refused = true;
        } else {
            // Read with the lock held, so a second caller for the same path waits and then finds
            // this entry.
            ModelStore::Read(paths.Folder("models") + "/" + path, *entry);
        }
        entry->model->SetPath(path);
        entry->ready = true;
        s.models.emplace(path, entry);
    }
    // Decided under the lock so that one caller alone reports the error; the logging itself
    // happens after the lock is released.
    bool report = !entry->reported && !entry->why.empty();
    entry->reported = true;
    lock.unlock();
    if (report)
        Log::Error("model '" + path + (entry->refused ? "' refused: " : "' is not usable: ") +
                   entry->why);
    return entry->model;
}

// Reads a field such as "model:lamp.glb" as the path "lamp.glb"; null means no model. A wrong form
// or a bad path fails the field, but an unusable file does not: Get logs it and the field receives
// an empty model.
bool FieldCodec<std::shared_ptr<const Model>>::Read(const Json& j,
                                                    std::shared_ptr<const Model>& out, SceneObject*,
                                                    LoadContext& ctx) {
    static const std::string kPrefix = "model:";
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    // The type test comes first, because taking a string from another JSON type throws.
    if (!j.is_string() || j.get<std::string>().rfind(kPrefix, 0) != 0)
        return ctx.Fail("expected \"model:path.glb\", got " + JsonTypeName(j));
    std::string path = j.get<std::string>().substr(kPrefix.size());
    std::string why;
    if (!SpriteCache::CheckPath(path, why))
        return ctx.Fail("bad model path '" + path + "': " + why);
    if (ctx.validateOnly) {
        // Nothing reads a model while a scene is only checked: it is read meanwhile, and the
        // real build takes it from the cache.
        ModelCache::Request(path);
        out = nullptr;
        return true;
    }
    out = ModelCache::Get(path);
    return true;
}

}  // namespace bw
