#include "engine/physics/LayerMask.h"

#include <array>
#include <mutex>

namespace bw {
namespace {

struct LayerNames {
    std::mutex mutex;
    std::array<std::string, LayerMask::kLayerCount> names;
    LayerNames() { Reset(); }
    void Reset() {
        names.fill("");
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        names[8] = "Ground";
        names[9] = "Wall";
        names[10] = "Player";
    }
};

LayerNames& Names() {
    static LayerNames n;
    return n;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    auto& n = Names();
    std::lock_guard lock(n.mutex);
    for (int i = 0; i < kLayerCount; ++i)
        if (n.names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return "";
    auto& n = Names();
    std::lock_guard lock(n.mutex);
    return n.names[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto name : names) {
        int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) return false;
    auto& n = Names();
    std::lock_guard lock(n.mutex);
    if (!name.empty())
        for (int i = 0; i < kLayerCount; ++i)
            if (i != layer && n.names[i] == name) return false;
    n.names[layer] = std::string(name);
    return true;
}

void LayerMask::ResetNames() {
    auto& n = Names();
    std::lock_guard lock(n.mutex);
    n.Reset();
}

bool FieldCodec<LayerMask>::Read(const Json& j, LayerMask& out, SceneObject*, LoadContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        long long v = j.get<long long>();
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
