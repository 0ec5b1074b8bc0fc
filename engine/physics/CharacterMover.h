#pragma once
// Engine-internal: the sweeps behind CharacterController::Move.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace bw {

// One Move of a character capsule. The capsule is swept grown by the skin width, so that it
// stops that far from what it meets: first up (the motion's rise, plus the step height when it
// walks on ground), then sideways, sliding along what it hits, then down again (the fall, plus
// the step height). Landing on a slope too steep to walk after a step undoes the step.
class CharacterMover {
public:
    struct Hit {
        Ref<Collider> collider;
        Ref<RigidBody> rigidbody;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};
    };

    CharacterMover(PhysicsWorld::Impl& world, CharacterController& cc,
                   PhysicsWorld::Impl::Entry& entry);
    ~CharacterMover();

    // Moves the controller's object and capsule; `hits` (optional) gets each collider touched.
    CollisionFlags Move(const glm::vec3& motion, std::vector<Hit>* hits);

private:
    struct SweepHit {
        float fraction = 1.0f;
        glm::vec3 normal{0.0f};
        glm::vec3 point{0.0f};
        PhysicsWorld::Impl::Entry* entry = nullptr;
    };
    struct Touch {
        PhysicsWorld::Impl::Entry* entry;
        glm::vec3 point, normal;
    };
    struct Attempt {
        glm::vec3 position{0.0f};
        CollisionFlags flags = CollisionFlags::None;
        bool steep = false;
        std::vector<Touch> touched;
    };

    Attempt Try(glm::vec3 pos, const glm::vec3& motion, bool step);
    bool Sweep(const glm::vec3& from, const glm::vec3& to, SweepHit& out);
    glm::vec3 Recover(glm::vec3 pos);
    glm::vec3 SurfaceNormal(const SweepHit& h, const glm::vec3& center);
    static void Record(Attempt& a, const SweepHit& h);

    PhysicsWorld::Impl& world_;
    CharacterController& cc_;
    PhysicsWorld::Impl::Entry& entry_;
    std::unique_ptr<btCapsuleShape> outer_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float skin_ = 0.08f;
    float cosSlope_ = 0.7071f;
};

}  // namespace bw
