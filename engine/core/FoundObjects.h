#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace bw {

// Every T in the engine's scenes, inactive ones too, in scene order: looked up again only when
// a component was added or an object was placed (created, or moved under another parent) since
// the last look, so code that needs them every frame does not walk the scenes every frame.
// Destroyed ones read as null; whether one is active now is the caller's to check.
template <class T>
class FoundObjects {
public:
    const std::vector<Ref<T>>& Of(const Engine& engine) {
        if (!looked_ || added_ != engine.componentsAdded() ||
            placed_ != SceneObject::Placements()) {
            looked_ = true;
            added_ = engine.componentsAdded();
            placed_ = SceneObject::Placements();
            found_.clear();
            for (T* t : engine.FindObjectsOfType<T>(true))
                found_.emplace_back(t);
        }
        return found_;
    }

private:
    std::vector<Ref<T>> found_;
    uint64_t added_ = 0, placed_ = 0;
    bool looked_ = false;
};

}  // namespace bw
