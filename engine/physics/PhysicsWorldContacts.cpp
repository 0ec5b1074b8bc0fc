// Contacts and overlaps after a step: which pairs began and ended, and the callbacks they owe.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace bw {
using namespace physics_detail;

namespace {

// A contact closer than this starts a collision; Bullet keeps points a little apart too.
constexpr float kContactEnter = 0.001f;

}  // namespace

// Trigger pairs are handed to the caller, which owes their exit callbacks; solid pairs simply
// vanish. Once a pair is gone from `active`, the delivery loops in ProcessContacts stop reporting
// it.
void PhysicsWorld::Impl::RemovePairsOf(Entry& e, std::vector<ActivePair>& exits) {
    for (auto it = active.begin(); it != active.end();) {
        if (it->second.a == &e || it->second.b == &e) {
            if (it->second.trigger) exits.push_back(it->second);
            it = active.erase(it);
        } else {
            ++it;
        }
    }
}

// Collects the contact points, reduces them to one decision per pair, compares that with `active`
// and then runs callbacks. `active` is replaced before the first callback, so a collider removed
// by a callback is taken out of the current set, and the remaining deliveries notice.
void PhysicsWorld::Impl::ProcessContacts() {
    struct Seen {
        uint64_t key;
        Entry* a;  // lower id
        Entry* b;
        float distance;
        bool trigger;
        btVector3 point;
        btVector3 normal;  // from b towards a
        float impulse;
    };
    std::vector<Seen> seen;
    int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        // Bullet keeps a manifold while the bounding boxes overlap, even with no contact points in
        // it.
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Entry* e0 = EntryFor(o0, pt.m_index0);
            Entry* e1 = EntryFor(o1, pt.m_index1);
            if (!e0 || !e1 || e0 == e1) continue;
            // Two entries with the same root do not report each other. Key 0 means no root, so it
            // must not count as a match.
            if (e0->rootKey != 0 && e0->rootKey == e1->rootKey) continue;
            bool trigger = e0->isTrigger() || e1->isTrigger();
            // Solid pairs are reported only when at least one side is part of a rigid body and
            // neither is a character. Triggers skip both tests.
            if (!trigger) {
                if (e0->role != ColliderRole::BodyPart && e1->role != ColliderRole::BodyPart)
                    continue;
                if (e0->role == ColliderRole::Character || e1->role == ColliderRole::Character)
                    continue;
            }
            // Bullet may list the two objects in either order. Sorting by id keeps the sides
            // steady: ids 7 and 3 make 3 side a, and the normal is flipped to match.
            bool swap = e0->id > e1->id;
            Seen s{PairKey(e0->id, e1->id),
                   swap ? e1 : e0,
                   swap ? e0 : e1,
                   pt.getDistance(),
                   trigger,
                   pt.getPositionWorldOnB(),
                   swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB,
                   pt.getAppliedImpulse()};
            seen.push_back(s);
        }
    }
    // Groups the points by pair with the deepest first, as penetration is a negative distance:
    // -0.02 comes before 0.001.
    std::sort(seen.begin(), seen.end(), [](const Seen& x, const Seen& y) {
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    // The deepest point of each pair decides. A solid pair starts touching once the solver
    // pushes on it (or, for bodies that don't respond, once it closes up).
    std::map<uint64_t, ActivePair> now;
    std::vector<Seen> entered;
    for (size_t i = 0; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        bool first = i == 0 || seen[i - 1].key != s.key;
        if (!first) continue;
        // The solver may push on another point than the deepest, so the whole run of this key is
        // searched.
        bool pushed = false;
        for (size_t j = i; j < seen.size() && seen[j].key == s.key; ++j)
            pushed = pushed || seen[j].impulse > 0.0f;
        auto was = active.find(s.key);
        // A pair already active stays so while Bullet keeps any point for it, whatever the
        // distance. A trigger entered at -0.001 and now at 0.005 is not entered twice; it ends
        // when its points are gone.
        bool on = was != active.end() ||
                  (s.trigger ? s.distance < 0.0f : (pushed || s.distance <= kContactEnter));
        if (!on) continue;
        if (was != active.end()) {
            // Keeps the old record, as its heard flags decide who is owed an exit later.
            now.emplace(s.key, was->second);
        } else {
            now.emplace(s.key, ActivePair{s.a, s.b, s.trigger, false, false});
            entered.push_back(s);
        }
    }
    std::vector<std::pair<Collider*, Collider*>> exits;
    // Must run before `active` is overwritten, because the ended pairs exist only in the old map.
    for (auto& [key, p] : active)
        if (!now.count(key)) OwedExits(p, exits);
    active = std::move(now);

    // Holds all that delivery needs, filled in before any callback runs. The Ref handles let the
    // loop below see that a collider was destroyed meanwhile.
    struct Enter {
        uint64_t key;
        bool trigger;
        Ref<Collider> a, b;
        Collision forA, forB;
    };
    std::vector<Enter> enters;
    for (const Seen& s : entered) {
        Enter ev{s.key, s.trigger, s.a->comp, s.b->comp, {}, {}};
        if (!s.trigger) {
            // As the bodies came in, before this step's contact changed their motion.
            auto velocityAt = [&](Entry* e) {
                // Without a simulated body the side counts as standing still. Otherwise spin adds
                // to the velocity: at offset (1,0,0), a spin of (0,2,0) adds (0,0,-2).
                if (!e->body || !e->body->inWorld) return btVector3(0, 0, 0);
                const Body& b = *e->body;
                return b.preVelocity + b.preAngular.cross(s.point - b.preCenter);
            };
            glm::vec3 va = ToGlm(velocityAt(s.a)), vb = ToGlm(velocityAt(s.b));
            auto fill = [&](Collision& c, Entry* other, glm::vec3 rel, glm::vec3 normal) {
                c.collider = other->comp;
                c.rigidbody = other->body ? other->body->comp : nullptr;
                c.gameObject = other->comp->gameObject();
                c.relativeVelocity = rel;
                c.point = ToGlm(s.point);
                c.normal = normal;
            };
            // Each side gets its own velocity minus the other's and a normal pointing towards
            // itself. If a falls at 5 onto a resting b, a sees (0,-5,0) and b sees (0,5,0).
            fill(ev.forA, s.b, va - vb, ToGlm(s.normal));
            fill(ev.forB, s.a, vb - va, -ToGlm(s.normal));
        }
        enters.push_back(std::move(ev));
    }

    // Exits go before enters, so an object passing from one trigger to another hears that it left
    // first.
    for (auto& [self, other] : exits)
        DeliverTrigger(self, other, false);
    for (Enter& ev : enters) {
        // An earlier callback may have ended the overlap (deactivated one side, say), or
        // destroyed one of them.
        auto heard = [&](bool sideA) {
            // The flag is set before the callback runs. If that callback ends the overlap, this
            // side is owed an exit, while the side not yet told is owed none.
            auto it = active.find(ev.key);
            if (it == active.end()) return false;
            (sideA ? it->second.heardA : it->second.heardB) = true;
            return true;
        };
        if (ev.trigger) {
            if (!ev.a || !ev.b || !heard(true)) continue;
            DeliverTrigger(ev.a.get(), ev.b.get(), true);
            if (!ev.a || !ev.b || !heard(false)) continue;
            DeliverTrigger(ev.b.get(), ev.a.get(), true);
            continue;
        }
        auto deliver = [&](const Ref<Collider>& self, const Collision& info) {
            Collider* me = self.get();
            if (!me) return;
            // Receivers returns a list of its own, so callbacks may add or destroy components
            // while it is walked. Each one is tested again just before its call.
            for (auto& r : Receivers(*me)) {
                Component* comp = r.get();
                if (!comp || !comp->runnable() || !comp->engineState().awoken) continue;
                if (!info.collider) break;
                engine.Guard(comp, "OnCollisionEnter", [&] { comp->OnCollisionEnter(info); });
            }
        };
        // Solid pairs have no exit callback, so no heard flag is set; only the pair's presence is
        // checked, and again before the second side.
        if (!active.count(ev.key)) continue;
        deliver(ev.a, ev.forA);
        if (active.count(ev.key)) deliver(ev.b, ev.forB);
    }
}

// ---------------------------------------------------------------- callbacks

std::vector<Ref<Component>> PhysicsWorld::Impl::Receivers(Collider& c) {
    // The collider's own object comes first. The body's object is added only when it is a
    // different one, or its components would hear each event twice.
    std::vector<Ref<Component>> out;
    SceneObject* own = c.gameObject();
    if (!own) return out;
    for (const auto& comp : own->components())
        if (!comp->engineState().destroyed) out.emplace_back(comp.get());
    // Like the collider's object, the body it belongs to hears about its contacts.
    if (RigidBody* rb = c.attachedRigidbody(); rb && rb->gameObject() != own)
        for (const auto& comp : rb->gameObject()->components())
            if (!comp->engineState().destroyed) out.emplace_back(comp.get());
    return out;
}

void PhysicsWorld::Impl::OwedExits(const ActivePair& p,
                                   std::vector<std::pair<Collider*, Collider*>>& out) {
    // An exit answers an enter that was delivered: with only `heardA` set, just a's side is told.
    if (!p.trigger) return;
    if (p.heardA) out.emplace_back(p.a->comp, p.b->comp);
    if (p.heardB) out.emplace_back(p.b->comp, p.a->comp);
}

void PhysicsWorld::Impl::DeliverTrigger(Collider* self, Collider* other, bool enter) {
    if (!self || !other) return;
    for (auto& r : Receivers(*self)) {
        Component* comp = r.get();
        if (!comp || !comp->runnable() || !comp->engineState().awoken) continue;
        if (enter)
            engine.Guard(comp, "OnTriggerEnter", [&] { comp->OnTriggerEnter(*other); });
        else
            engine.Guard(comp, "OnTriggerExit", [&] { comp->OnTriggerExit(*other); });
    }
}

// ---------------------------------------------------------------- lookups

PhysicsWorld::Impl::Entry* PhysicsWorld::Impl::EntryFor(const btCollisionObject* o,
                                                        int childIndex) const {
    if (!o) return nullptr;
    switch (o->getUserIndex()) {
        case kOwnerCollider:
            // The whole object belongs to one collider here, so the child index is not needed.
            return static_cast<Entry*>(o->getUserPointer());
        case kOwnerChunk: {
            auto* c = static_cast<Chunk*>(o->getUserPointer());
            // An index outside the chunk gives null, and ProcessContacts then skips the point.
            return childIndex >= 0 && childIndex < static_cast<int>(c->children.size())
                       ? c->children[childIndex]
                       : nullptr;
        }
        case kOwnerBody: {
            auto* b = static_cast<Body*>(o->getUserPointer());
            // Compares stored child indices and not list positions, since a part whose shape
            // failed to build takes no place in the compound.
            for (Entry* p : b->parts)
                if (p->child == childIndex) return p;
            return nullptr;
        }
        default:
            return nullptr;
    }
}

}  // namespace bw
