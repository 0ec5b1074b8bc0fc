#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace bw {

// A loaded scene: its root objects, in order.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return Live(); }

    // Creates an object at the root (or under `parent`, which must belong to this scene).
    SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
    // "/Root/Child" or "Root/Child".
    SceneObject* Find(std::string_view path) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& r : Live())
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& r : Live())
            r->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    // Engine-internal.
    std::unique_ptr<SceneObject> DetachRoot(SceneObject* root);
    void AdoptRoot(std::unique_ptr<SceneObject> root);
    std::vector<std::unique_ptr<SceneObject>> TakeRoots() {
        Live();
        return std::move(roots_);
    }

private:
    // The roots without the holes detaching leaves: a whole scene torn down root by root
    // would otherwise shift the list once per root.
    const std::vector<std::unique_ptr<SceneObject>>& Live() const;

    std::string name_;
    mutable std::vector<std::unique_ptr<SceneObject>> roots_;
    mutable size_t holes_ = 0;
};

}  // namespace bw
