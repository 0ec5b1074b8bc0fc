#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/scene/Reflection.h"

namespace bw {

// A set of object layers (0 to 31) as a bit mask, with the layer names of the current engine
// (each engine starts from the built-in names). Converts to and from a plain int so that masks
// read like numbers where that is handier.
struct LayerMask {
    static constexpr int kLayerCount = 32;
    // Every layer but "Ignore Raycast": what queries look at when no mask is given.
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr int kEverything = ~0;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value & (1 << layer)) != 0;
    }

    // The layer number of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" when it has none (or the number is out of range).
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Names a layer of the current engine; returns false for a number out of range, a name used
    // by another layer, or no engine. An empty name clears the layer's name. The built-in names:
    // "Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Ground", "Wall", "Player".
    static bool SetLayerName(int layer, std::string_view name);
};

// Scene files write a mask as a number, a layer name, or an array of layer names.
template <>
struct FieldCodec<LayerMask> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, LayerMask& out, SceneObject* owner, LoadContext& ctx);
};

}  // namespace bw
