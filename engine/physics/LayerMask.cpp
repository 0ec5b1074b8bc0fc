/*
 * Keeps the table of layer names and turns names into layer numbers and bit masks. Each engine has
 * its own table, copied from the built-in names, so renaming a layer in one engine leaves the
 * others alone. GetMask and the scene file reader both go through NameToLayer, so a name in a
 * scene means whatever the current engine calls it at load time.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Engine.h"

namespace bw {
namespace {

using Names = std::array<std::string, LayerMask::kLayerCount>;

// Slots not set here stay empty, and an empty string means the layer has no name.
const Names& BuiltInNames() {
    static const Names names = [] {
        Names n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Ground";
        n[9] = "Wall";
        n[10] = "Player";
        return n;
    }();
    return names;
}

// One engine's layer names, starting from the built-in ones.
struct LayerNames : EngineService {
    explicit LayerNames(Engine&) : names(BuiltInNames()) {}
    Names names;
};

// Without a running engine only the built-in names can be read.
const Names& CurrentNames() {
    return Engine::HasCurrent() ? Engine::Current().Service<LayerNames>().names : BuiltInNames();
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // An empty name would otherwise match the first unnamed layer, which is 3 in the built-in
    // table.
    if (name.empty()) return -1;
    const Names& names = CurrentNames();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return "";
    return CurrentNames()[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto name : names) {
        int layer = NameToLayer(name);
        // Layer n is bit n: "Ground" (8) and "Wall" (9) give 256 + 512 = 768.
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount || !Engine::HasCurrent()) return false;
    Names& names = Engine::Current().Service<LayerNames>().names;
    // Names must be unique for NameToLayer to be unambiguous, but any number of layers may be
    // unnamed. The layer's own slot is skipped, so setting the same name again succeeds.
    if (!name.empty())
        for (int i = 0; i < kLayerCount; ++i)
            if (i != layer && names[i] == name) return false;
    names[layer] = std::string(name);
    return true;
}

bool FieldCodec<LayerMask>::Read(const Json& j, LayerMask& out, SceneObject*, LoadContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        long long v = j.get<long long>();
        // Accepts both the signed and the unsigned way to write 32 bits: -1 and 4294967295 both
        // end up as every layer.
        if (v < -2147483648LL || v > 4294967295LL)
            return ctx.Fail("layer mask " + std::to_string(v) + " does not fit in 32 bits");
        out.value = static_cast<int>(static_cast<unsigned>(v & 0xffffffffLL));
        return true;
    }
    auto one = [&](const Json& name, int& mask) {
        if (!name.is_string()) return ctx.Fail("expected a layer name, got " + JsonTypeName(name));
        int layer = LayerMask::NameToLayer(name.get<std::string>());
        if (layer < 0) return ctx.Fail("unknown layer '" + name.get<std::string>() + "'");
        mask |= 1 << layer;
        return true;
    };
    // Collected in a local so that `out` keeps its old value when a name fails. An empty list
    // gives 0, no layers.
    int mask = 0;
    if (j.is_string()) {
        if (!one(j, mask)) return false;
    } else if (j.is_array()) {
        for (const auto& name : j)
            if (!one(name, mask)) return false;
    } else {
        return ctx.Fail("expected a layer mask (a number, a layer name or a list of names), got " +
                        JsonTypeName(j));
    }
    out.value = mask;
    return true;
}

}  // namespace bw
