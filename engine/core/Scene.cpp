#include "engine/core/Scene.h"

#include <algorithm>

namespace bw {

Scene::~Scene() = default;

SceneObject* Scene::CreateObject(const std::string& name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(name);
    SceneObject* raw = obj.get();
    if (parent) {
        parent->AdoptChild(std::move(obj));
        raw->UpdateActiveInHierarchy(parent->activeInHierarchy(), nullptr);
    } else {
        AdoptRoot(std::move(obj));
    }
    return raw;
}

SceneObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->destroyed() || r->name != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [root](const auto& p) { return p.get() == root; });
    if (it == roots_.end()) return nullptr;
    auto out = std::move(*it);
    roots_.erase(it);
    return out;
}

void Scene::AdoptRoot(std::unique_ptr<SceneObject> root) {
    root->parent_ = nullptr;
    root->SetSceneRecursive(this);
    roots_.push_back(std::move(root));
}

}  // namespace bw
