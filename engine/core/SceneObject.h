#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace bw {

class Scene;

// dynamic_cast from a component to T, remembered per dynamic type: lookups by type run every
// frame over whole scenes, and the library's cast compares type names as strings.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        struct Entry {
            const std::type_info* type = nullptr;
            std::ptrdiff_t delta = 0;
            bool is = false;
        };
        static thread_local Entry cache[64];
        const std::type_info* type = &typeid(*c);
        Entry& e = cache[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
        if (e.type != type) {
            T* t = dynamic_cast<T*>(c);
            e.type = type;
            e.is = t != nullptr;
            e.delta = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
            return t;
        }
        return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.delta) : nullptr;
    }
}

// A node of a scene: name, tag, layer, an own active flag, a transform, children and
// components. Owned by its parent (or its scene when it is a root).
class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }

    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    SceneObject* firstChild() const { return child(0); }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Moves this object under `parent` (nullptr: to the root of its scene).
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    Scene* scene() const { return scene_; }
    // Counts every time an object was placed in a scene or under a parent, in any engine: a
    // list of found objects taken at one count still holds them in scene order.
    static uint64_t Placements();
    static void NotePlacement();

    // "/Root/Child/Grandchild".
    std::string path() const;
    // A descendant by relative path "Child/Grandchild" (inactive ones included).
    SceneObject* Find(std::string_view relativePath) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->engineState().destroyed)
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->engineState().destroyed)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        AppendComponents(out);
        for (const auto& ch : children_)
            ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c), CallbackMaskOf<T>(), "");
        return raw;
    }
    // Used by the scene loader, which knows the type only by name.
    // `notifyEngine` false keeps the component out of the engine (scene validation).
    Component* AttachComponent(std::unique_ptr<Component> c, unsigned callbacks,
                               const std::string& typeName, bool notifyEngine = true);
    // Sets the own active flag without callbacks or trace (scene building).
    void InitActive(bool value) { activeSelf_ = value; }

    // Engine-internal.
    void SetSceneRecursive(Scene* s);
    std::unique_ptr<SceneObject> DetachChild(SceneObject* child);
    void AdoptChild(std::unique_ptr<SceneObject> child);
    void UpdateActiveInHierarchy(bool parentActive, std::vector<SceneObject*>* changed);
    bool destroyed() const { return destroyed_; }
    void MarkDestroyedRecursive();

private:
    friend class Scene;
    friend class Engine;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    size_t slot_ = 0;  // index among its siblings (or its scene's roots), as a first guess
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

inline void Component::RefreshLive() {
    state_.live =
        state_.started && !state_.destroyed && enabled_ && owner_ && owner_->activeInHierarchy();
}

inline bool Component::runnable() const {
    return !state_.destroyed && enabled_ && owner_ && owner_->activeInHierarchy();
}

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace bw
