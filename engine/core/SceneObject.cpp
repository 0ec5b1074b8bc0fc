/*
 * Implements the scene tree: ownership, activation, moves between parents, path lookup and
 * attaching components. Activity is pushed down the tree when it changes, and each component
 * caches the result in its live flag. SetActive and SetParent first update the whole subtree,
 * collecting the objects that changed, and then tell the engine in a single call, so callbacks see
 * a consistent tree.
 */
#include "engine/core/SceneObject.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"

namespace bw {
namespace {

// Turns a mangled name such as that of bw::Mover into "Mover"; if demangling fails, the mangled
// name is used. The buffer comes from malloc, hence std::free, which accepts null.
std::string Demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && out) ? out : mangled;
    std::free(out);
    size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace

SceneObject::SceneObject(std::string n) : name(std::move(n)), transform_(this) {}

SceneObject::~SceneObject() {
    // Marked dead first, so handles to this object read null while its parts are torn down. The
    // explicit clears matter: by default components_, declared last, would be destroyed before
    // children_.
    MarkDead();
    // Children first, then our own components.
    children_.clear();
    components_.clear();
}

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (Trace::Enabled()) Trace::Event("active", {{"object", path()}, {"value", value}});
    std::vector<SceneObject*> changed;
    // Under an inactive parent only the own flag changes: the list stays empty and the engine
    // isn't called.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, &changed);
    if (!changed.empty() && Engine::HasCurrent())
        Engine::Current().OnActivationChanged(changed, activeInHierarchy_);
}

// Recomputes the effective flag for the subtree, adding parents to `changed` before their
// children. Pass nullptr to update without collecting.
void SceneObject::UpdateActiveInHierarchy(bool parentActive, std::vector<SceneObject*>* changed) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        for (auto& c : components_)
            c->RefreshLive();
        if (changed) changed->push_back(this);
    }
    // Descends even when this object's state stayed the same, because InitActive may have set a
    // descendant's own flag without updating its effective one.
    for (auto& c : children_)
        c->UpdateActiveInHierarchy(now, changed);
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    // Walks up from the new parent; meeting this object there means it would end up owned by its
    // own descendant.
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose is read before detaching, while the old parent still applies, and put back
    // after the move, when parent_ is the new one.
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();
    glm::vec3 scale = transform_.lossyScale();

    std::unique_ptr<SceneObject> self;
    if (parent_)
        self = parent_->DetachChild(this);
    else if (scene_)
        self = scene_->DetachRoot(this);
    // Without a parent or a scene there is no owner to take the object from, so nothing changes.
    if (!self) return;

    bool wasActive = activeInHierarchy_;
    if (newParent) {
        newParent->AdoptChild(std::move(self));
    } else if (scene_) {
        scene_->AdoptRoot(std::move(self));
    }
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        glm::vec3 ps = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.0f);
        // Local scale is the world scale divided by the parent's: 2 under a parent of 4 becomes
        // 0.5. A parent scale of zero is raised to 1e-6 to avoid dividing by zero.
        transform_.setLocalScale(scale / glm::max(ps, glm::vec3(1e-6f)));
    }
    // A new parent is a move, wherever it leaves the object.
    transform_.Touch();
    std::vector<SceneObject*> changed;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, &changed);
    // An active object moved under an inactive parent is listed with its formerly active
    // descendants, and the engine gets false, the new state.
    if (!changed.empty() && Engine::HasCurrent())
        Engine::Current().OnActivationChanged(changed, !wasActive);
}

// Gives up ownership of a child, or returns null if it isn't one. Only parent_ is cleared: scene_
// must survive, because SetParent reads it afterwards to choose where a new root goes.
std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child) {
    auto it = children_.end();
    if (child && child->slot_ < children_.size() && children_[child->slot_].get() == child)
        it = children_.begin() + static_cast<std::ptrdiff_t>(child->slot_);
    else
        it = std::find_if(children_.begin(), children_.end(),
                          [child](const auto& p) { return p.get() == child; });
    if (it == children_.end()) return nullptr;
    auto out = std::move(*it);
    it = children_.erase(it);
    // Later siblings moved down one place: removing slot 1 of four turns slots 2 and 3 into 1 and
    // 2.
    for (; it != children_.end(); ++it)
        --(*it)->slot_;
    // The count kept for watched transforms below this one must lose the child's share; AdoptChild
    // adds it at the new parent.
    if (int w = out->transform_.watchedBelow()) transform_.AddWatchedBelow(-w);
    out->parent_ = nullptr;
    return out;
}

namespace {
std::atomic<uint64_t> placements{0};
}  // namespace

uint64_t SceneObject::Placements() {
    return placements.load(std::memory_order_relaxed);
}

void SceneObject::NotePlacement() {
    // Relaxed order is enough, as the counter only shows that something was placed and publishes
    // no other data.
    placements.fetch_add(1, std::memory_order_relaxed);
}

// Takes ownership and passes the scene down the subtree, but leaves activity alone: callers follow
// up with UpdateActiveInHierarchy, as CreateObject and SetParent do.
void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
    NotePlacement();
    child->parent_ = this;
    child->slot_ = children_.size();
    if (int w = child->transform_.watchedBelow()) transform_.AddWatchedBelow(w);
    child->SetSceneRecursive(scene_);
    children_.push_back(std::move(child));
}

void SceneObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_)
        c->SetSceneRecursive(s);
}

std::string SceneObject::path() const {
    std::string p = "/" + name;
    for (const SceneObject* o = parent_; o; o = o->parent_)
        p = "/" + o->name + p;
    return p;
}

SceneObject* SceneObject::Find(std::string_view rel) const {
    while (!rel.empty() && rel.front() == '/')
        rel.remove_prefix(1);
    // Ends the recursion for paths with a trailing slash, so "Child/" finds Child.
    if (rel.empty()) return const_cast<SceneObject*>(this);
    size_t slash = rel.find('/');
    std::string_view first = rel.substr(0, slash);
    for (const auto& c : children_) {
        // Objects marked destroyed stay in the list until they are freed, so they are skipped
        // along with everything below them.
        if (c->destroyed_ || c->name != first) continue;
        if (slash == std::string_view::npos) return c.get();
        if (auto* found = c->Find(rel.substr(slash + 1))) return found;
    }
    return nullptr;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> c, unsigned callbacks,
                                        const std::string& typeName, bool notifyEngine) {
    Component* raw = c.get();
    raw->owner_ = this;
    // AddComponent passes an empty name, and the dynamic type supplies it. Only a pointer to the
    // interned string is stored.
    raw->typeName_ =
        &Component::InternTypeName(typeName.empty() ? Demangle(typeid(*raw).name()) : typeName);
    raw->state_.callbacks = callbacks;
    components_.push_back(std::move(c));
    // A component added to a destroyed object is still owned and returned, but is born destroyed
    // and never reported to the engine.
    if (destroyed_) {
        raw->state_.destroyed = true;
        raw->RefreshLive();
        return raw;
    }
    if (notifyEngine && Engine::HasCurrent()) Engine::Current().OnComponentAttached(raw);
    return raw;
}

// Ends the subtree's life logically while its memory stays: handles read null and components stop
// being live at once. Repeated calls return early.
void SceneObject::MarkDestroyedRecursive() {
    if (destroyed_) return;
    destroyed_ = true;
    MarkDead();
    for (auto& c : components_) {
        c->state_.destroyed = true;
        c->state_.live = false;
        c->MarkDead();
    }
    for (auto& ch : children_)
        ch->MarkDestroyedRecursive();
}

}  // namespace bw
