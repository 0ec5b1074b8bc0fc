/*
 * Owns the root objects and finds objects by path. Detaching a root leaves a null hole in roots_,
 * and Live() closes the holes and renumbers the slots before the list is read again. Between
 * compactions each slot_ still points at its root, so detaching rarely needs a search.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace bw {

Scene::~Scene() = default;

SceneObject* Scene::CreateObject(const std::string& name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(name);
    SceneObject* raw = obj.get();
    if (parent) {
        parent->AdoptChild(std::move(obj));
        // A new object starts active, so under an inactive parent its flag must be corrected. No
        // change list is needed: it has no components yet.
        raw->UpdateActiveInHierarchy(parent->activeInHierarchy(), nullptr);
    } else {
        AdoptRoot(std::move(obj));
    }
    return raw;
}

SceneObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    // An empty path finds nothing here, whereas SceneObject::Find returns the object itself;
    // "Root/" therefore yields Root.
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& r : Live()) {
        if (r->destroyed() || r->name != first) continue;
        if (slash == std::string_view::npos) return r.get();
        // Names may repeat: if the first "A" has no "B", "A/B" goes on to the next root called
        // "A".
        if (auto* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

const std::vector<std::unique_ptr<SceneObject>>& Scene::Live() const {
    if (holes_ > 0) {
        std::erase(roots_, nullptr);
        for (size_t i = 0; i < roots_.size(); ++i)
            roots_[i]->slot_ = i;
        holes_ = 0;
    }
    return roots_;
}

std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject* root) {
    if (!root) return nullptr;
    size_t i = root->slot_;
    // The slot is only a guess; an object that isn't a root of this scene fails the search too and
    // gives null.
    if (i >= roots_.size() || roots_[i].get() != root) {
        const auto& live = Live();
        auto it = std::find_if(live.begin(), live.end(),
                               [root](const auto& p) { return p.get() == root; });
        if (it == live.end()) return nullptr;
        i = static_cast<size_t>(it - live.begin());
    }
    ++holes_;
    return std::move(roots_[i]);
}

void Scene::AdoptRoot(std::unique_ptr<SceneObject> root) {
    SceneObject::NotePlacement();
    root->parent_ = nullptr;
    root->SetSceneRecursive(this);
    root->slot_ = roots_.size();
    roots_.push_back(std::move(root));
}

}  // namespace bw
