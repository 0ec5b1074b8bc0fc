// Rigid bodies (compounds of their colliders), forces and velocities game code sets, and the
// cars built on them.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace bw {
using namespace physics_detail;

// Detaches in the order the pointers require: the vehicle first, then the rigid body, then the
// compound's children. The btRigidBody object is kept, and RebuildBody configures it again instead
// of making a new one. The dirty flags stay set until a rebuild clears them.
void PhysicsWorld::Impl::TakeBodyOutOfWorld(Body& b) {
    // The vehicle was built with raw pointers to the rigid body and the raycaster, so it leaves
    // the world and is freed before the raycaster goes.
    if (b.vehicle) {
        world->removeAction(b.vehicle.get());
        b.vehicle.reset();
        b.raycaster.reset();
        for (auto* w : b.wheels)
            w->index = -1;
    }
    b.vehicleDirty = true;
    if (b.inWorld) {
        world->removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    // The compound points at the parts' shapes: empty it before any of them changes.
    if (b.compound)
        while (b.compound->getNumChildShapes() > 0)
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    // Child indices are positions in the compound just emptied. EntryFor matches contacts by them,
    // so a stale one could name the wrong part.
    for (Entry* p : b.parts)
        p->child = -1;
    b.dirty = true;
    structureDirty = true;
}

// Bullet puts a body's origin at its centre of mass, not at the object's position, so the offset
// is scaled, rotated and added here. With position (10,0,0), no rotation, scale 2 and `com`
// (0,0.5,0) the origin is (10,1,0).
btTransform PhysicsWorld::Impl::BodyFrame(const Body& b, const WorldPose& pose) const {
    glm::vec3 origin = pose.position + pose.rotation * (b.com * pose.scale);
    return btTransform(ToBt(pose.rotation), ToBt(origin));
}

// Walks from the part's object up to, but not including, the body's object, then subtracts the
// centre of mass and applies the body's scale. For a shape centre (0,1,0) on a child at (2,0,0)
// with scale 3, `com` (0,1,0) and body scale 2: p becomes (2,3,0), then (2,2,0), then (4,4,0). A
// part on the body's own object skips the loop.
btTransform PhysicsWorld::Impl::PartLocal(const Body& b, const Entry& part,
                                          const glm::vec3& bodyScale) const {
    const Transform* stop = &b.comp->transform();
    glm::vec3 p = part.shapeDesc.center;
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    for (const Transform* t = &part.comp->transform(); t && t != stop; t = t->parent()) {
        p = t->localPosition() + t->localRotation() * (t->localScale() * p);
        // The parent's rotation goes on the left because it applies after the rotations gathered
        // below it.
        q = t->localRotation() * q;
    }
    return btTransform(ToBt(glm::normalize(q)), ToBt(bodyScale * (p - b.com)));
}

// Reads everything from the component again and puts the body back into the world. It has to leave
// the world first, since its collision group and mask are given when it is added, and the compound
// must be empty before the parts are added anew.
void PhysicsWorld::Impl::RebuildBody(Body& b) {
    TakeBodyOutOfWorld(b);
    RigidBody& c = *b.comp;
    b.pose = WorldPose::Of(c.transform());
    b.kinematic = c.isKinematic;
    b.com = Finite(c.centerOfMass) ? c.centerOfMass : glm::vec3(0.0f);
    b.mass = c.mass;
    b.drag = c.drag;
    b.angularDrag = c.angularDrag;
    b.useGravity = c.useGravity;
    btTransform frame = BodyFrame(b, b.pose);
    b.frame = frame;
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>();
    b.layerMask = 0;
    for (Entry* p : b.parts) {
        p->pose = WorldPose::Of(p->comp->transform(), &p->chain);
        p->shapeDesc = p->comp->shape();
        p->shapeScale = p->pose.scale;
        p->needsShape = false;
        p->layer = p->comp->gameObject()->layer;
        // A part without a usable shape keeps child index -1 from the teardown and adds nothing to
        // the layer mask.
        if (!BuildShape(*p)) continue;
        p->partLocal = PartLocal(b, *p, b.pose.scale);
        // The count before adding is the index the new child gets. EntryFor relies on it to turn a
        // contact's child index back into a part.
        p->child = b.compound->getNumChildShapes();
        b.compound->addChildShape(p->partLocal, p->bulletShape());
        // The clamp keeps the shift within 32 bits: layer 3 sets bit 3, and layer 40 counts as 31.
        b.layerMask |= 1 << std::clamp(p->layer, 0, 31);
    }
    bool hollow = b.compound->getNumChildShapes() == 0;
    if (hollow && !b.empty) b.empty = std::make_unique<btEmptyShape>();
    btCollisionShape* shape =
        hollow ? b.empty.get() : static_cast<btCollisionShape*>(b.compound.get());
    // Bullet takes zero mass to mean immovable, so a zero, negative or non-finite mass becomes
    // 0.0001 and the body stays dynamic.
    float mass = (std::isfinite(c.mass) && c.mass > 1e-4f) ? c.mass : 1e-4f;
    btVector3 inertia(0, 0, 0);
    if (b.kinematic) {
        mass = 0.0f;
    } else if (hollow) {
        // There is no shape to compute inertia from, so a tenth of the mass is used: 10 gives 1 on
        // each axis. With zero inertia Bullet would ignore torques.
        float i = 0.1f * mass;
        inertia.setValue(i, i, i);
    } else {
        b.compound->calculateLocalInertia(mass, inertia);
    }
    if (!b.rb) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        b.rb = std::make_unique<btRigidBody>(ci);
    } else {
        b.rb->setCollisionShape(shape);
        b.rb->setMassProps(mass, inertia);
    }
    btRigidBody& rb = *b.rb;
    // Cleared after setMassProps, which marks a zero-mass body as static. A reused body may also
    // carry flags from when it was kinematic or hollow.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (hollow) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(flags);
    rb.setFriction(kDefaultFriction);
    rb.setRestitution(0.0f);
    rb.setDamping(DampingPerSecond(c.drag), DampingPerSecond(c.angularDrag));
    rb.setCenterOfMassTransform(frame);
    // For a kinematic body setCenterOfMassTransform puts the previous place here, and Bullet
    // derives the body's velocity from the difference. Setting both to the same frame keeps a
    // rebuild from looking like a sudden move.
    rb.setInterpolationWorldTransform(frame);
    // The world-space inertia depends on the rotation, so this follows the new transform.
    rb.updateInertiaTensor();
    if (b.kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.setLinearVelocity(Finite(c.velocity) ? ToBt(c.velocity) : btVector3(0, 0, 0));
        rb.setAngularVelocity(Finite(c.angularVelocity) ? ToBt(c.angularVelocity)
                                                        : btVector3(0, 0, 0));
    }
    // ApplyBodyInputs compares against these copies, so velocities already applied here are not
    // taken for new writes by game code.
    b.velocity = c.velocity;
    b.angularVelocity = c.angularVelocity;
    // EntryFor reads this tag to know what type the user pointer has, so the two must be set
    // together.
    rb.setUserIndex(kOwnerBody);
    rb.setUserPointer(&b);
    rb.setUserIndex2(static_cast<int>(b.id));
    rb.setDeactivationTime(0.0f);
    // Kinematic bodies and cars never fall asleep. The forced call is needed because Bullet's
    // plain setter refuses to leave DISABLE_DEACTIVATION, which a reused body may still have.
    rb.forceActivationState(b.kinematic || !b.wheels.empty() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // A hollow body gets group and mask 0, so it moves but meets nothing.
    int group = hollow ? 0 : (b.kinematic ? kGroupKinematic : kGroupDynamic);
    int mask = hollow ? 0
               : b.kinematic
                   ? (kGroupStatic | kGroupStaticTrigger | kGroupDynamic | kGroupMobileTrigger)
                   : kGroupAll;
    world->addRigidBody(&rb, group, mask);
    // Done after addRigidBody, which may write the world's gravity into the body. The flag keeps
    // later changes of world gravity away from bodies that opted out.
    if (b.useGravity && !b.kinematic) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBt(gravity));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    b.inWorld = true;
    b.dirty = false;
    b.vehicleDirty = true;
}

// Gives the suspension's top in the body's frame, whose origin is the centre of mass. A wheel
// point at (1,0,2) with an unrotated body at (0,1,0) gives (1,-1,2). The wheel comes from its
// Transform and the body from Bullet, so the two must be in step.
btVector3 PhysicsWorld::Impl::WheelConnection(const Body& b, const Wheel& w) const {
    WorldPose p = WorldPose::Of(w.comp->transform());
    glm::vec3 point = p.position + p.rotation * (w.comp->center * p.scale);
    return b.rb->getCenterOfMassTransform().inverse() * ToBt(point);
}

void PhysicsWorld::Impl::RebuildVehicle(Body& b) {
    b.vehicleDirty = false;
    if (b.vehicle) {
        world->removeAction(b.vehicle.get());
        b.vehicle.reset();
        b.raycaster.reset();
    }
    for (Wheel* w : b.wheels)
        w->index = -1;
    // Without a vehicle the wheels keep index -1, so WheelPose falls back to the hanging pose and
    // WheelGrounded and WheelRpm report false and 0.
    if (b.wheels.empty() || !b.inWorld || b.kinematic) return;
    b.raycaster = std::make_unique<VehicleRaycaster>(*this, b);
    btRaycastVehicle::btVehicleTuning tuning;
    b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.rb.get(), b.raycaster.get());
    // Right is x, up is y and forward is z. ApplyVehicles depends on this when it takes column 2
    // of the basis as forward.
    b.vehicle->setCoordinateSystem(0, 1, 2);
    for (size_t i = 0; i < b.wheels.size(); ++i) {
        Wheel& w = *b.wheels[i];
        b.vehicle->addWheel(WheelConnection(b, w), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            std::max(w.comp->suspensionDistance, 0.0f),
                            std::max(w.comp->radius, 0.01f), tuning, false);
        // Bullet numbers wheels in the order they are added, so the loop index is the wheel's
        // index in the vehicle.
        w.index = static_cast<int>(i);
    }
    // Covers a body that was built before it had wheels and so was still allowed to sleep.
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
    world->addAction(b.vehicle.get());
    b.vehicle->resetSuspension();
}

// Hands the velocities and forces set by game code to Bullet. Velocities go first, so impulses add
// to them: a velocity set to 5 and an impulse of 4 on mass 2 give 7.
void PhysicsWorld::Impl::ApplyBodyInputs() {
    for (auto& up : bodies) {
        if (!up) continue;
        Body& b = *up;
        RigidBody& c = *b.comp;
        RigidBody::Pending pend = c.pending();
        // Cleared before the check below, so forces given to a kinematic or detached body are
        // dropped and do not pile up for later.
        c.pending() = {};
        if (!b.inWorld || b.kinematic) continue;
        btRigidBody& rb = *b.rb;
        // A difference from the last known value means game code wrote to the field. Otherwise
        // Bullet's own velocity is left alone.
        if (c.velocity != b.velocity) {
            b.velocity = c.velocity;
            if (Finite(c.velocity)) rb.setLinearVelocity(ToBt(c.velocity));
            rb.activate(true);
        }
        if (c.angularVelocity != b.angularVelocity) {
            b.angularVelocity = c.angularVelocity;
            if (Finite(c.angularVelocity)) rb.setAngularVelocity(ToBt(c.angularVelocity));
            rb.activate(true);
        }
        // Leaving here without activating lets an untouched body stay asleep.
        if (!pend.any()) continue;
        if (Finite(pend.force)) rb.applyCentralForce(ToBt(pend.force));
        if (Finite(pend.impulse)) rb.applyCentralImpulse(ToBt(pend.impulse));
        if (Finite(pend.torque)) rb.applyTorque(ToBt(pend.torque));
        if (Finite(pend.angularImpulse)) rb.applyTorqueImpulse(ToBt(pend.angularImpulse));
        // Angular accelerations and velocity changes don't depend on the inertia.
        btMatrix3x3 inertia = rb.getInvInertiaTensorWorld().inverse();
        if (Finite(pend.angularAcceleration) && pend.angularAcceleration != glm::vec3(0.0f))
            rb.applyTorque(inertia * ToBt(pend.angularAcceleration));
        if (Finite(pend.angularVelocityChange) && pend.angularVelocityChange != glm::vec3(0.0f))
            rb.applyTorqueImpulse(inertia * ToBt(pend.angularVelocityChange));
        rb.activate(true);
    }
}

// Copies the wheel settings into Bullet on each call, so edits to a WheelCollider work without
// rebuilding the vehicle. `dt` is needed because Bullet takes the engine's push as a force but the
// brake as an impulse.
void PhysicsWorld::Impl::ApplyVehicles(float dt) {
    for (auto& up : bodies) {
        if (!up) continue;
        Body& b = *up;
        if (!b.vehicle) continue;
        float chassisMass = std::max(b.comp->mass, 1e-3f);
        btVector3 velocity = b.rb->getLinearVelocity();
        btVector3 chassisForward = b.rb->getCenterOfMassTransform().getBasis().getColumn(2);
        for (Wheel* w : b.wheels) {
            if (w->index < 0) continue;
            WheelCollider& c = *w->comp;
            btWheelInfo& info = b.vehicle->getWheelInfo(w->index);
            float radius = std::max(std::isfinite(c.radius) ? c.radius : 0.5f, 0.01f);
            float travel =
                std::max(std::isfinite(c.suspensionDistance) ? c.suspensionDistance : 0.0f, 0.0f);
            info.m_chassisConnectionPointCS = WheelConnection(b, *w);
            info.m_wheelsRadius = radius;
            info.m_suspensionRestLength1 = travel;
            // Bullet wants this one in centimetres: 0.3 becomes 30.
            info.m_maxSuspensionTravelCm = travel * 100.0f;
            // Bullet's suspension constants are per unit of chassis mass.
            info.m_suspensionStiffness = std::max(c.suspensionSpring, 0.0f) / chassisMass;
            info.m_wheelsDampingCompression = std::max(c.suspensionDamper, 0.0f) / chassisMass;
            info.m_wheelsDampingRelaxation = info.m_wheelsDampingCompression;
            info.m_frictionSlip = std::max(c.friction, 0.0f);
            info.m_maxSuspensionForce = 1e7f;
            info.m_rollInfluence = 0.1f;
            float steer = std::isfinite(c.steerAngle) ? glm::radians(c.steerAngle) : 0.0f;
            b.vehicle->setSteeringValue(steer, w->index);

            // Torque divided by radius is the force at the tyre's edge: 300 at radius 0.3 gives
            // 1000.
            float motor = std::isfinite(c.motorTorque) ? c.motorTorque / radius : 0.0f;
            float brake = std::isfinite(c.brakeTorque) ? std::fabs(c.brakeTorque) / radius : 0.0f;
            float rolling = std::max(c.rollingResistance, 0.0f) * info.m_wheelsSuspensionForce;
            // Bullet ignores the brake while the motor drives; the brake takes away from the
            // motor then, and holds the wheel once it is the stronger.
            float engineForce = 0.0f, brakeImpulse = 0.0f;
            if (brake > 0.0f && brake >= std::fabs(motor)) {
                brakeImpulse = (brake + rolling) * dt;
            } else if (motor != 0.0f) {
                // Which way the car rolls (the wheel's own frame spins with it).
                float v = velocity.dot(chassisForward);
                // The brake opposes the rolling direction, or the motor's direction when nearly
                // still. With motor 1000 and brake 400 the force is 600 rolling forward; with
                // motor -1000 it is -1400 while still rolling forward, and -600 from rest.
                float sign =
                    std::fabs(v) > 0.05f ? (v > 0 ? 1.0f : -1.0f) : (motor > 0 ? 1.0f : -1.0f);
                engineForce = motor - sign * brake;
            } else {
                brakeImpulse = rolling * dt;
            }
            // Both values are written each time, so the one not in use is reset to zero and does
            // not linger from the previous step.
            b.vehicle->applyEngineForce(engineForce, w->index);
            b.vehicle->setBrake(brakeImpulse, w->index);
        }
    }
}

void PhysicsWorld::WheelPose(const WheelCollider& w, glm::vec3& position, glm::quat& rotation) {
    impl_->Refresh();
    auto* wheel = static_cast<Impl::Wheel*>(w.entry_);
    if (wheel && wheel->body && wheel->body->vehicle && wheel->index >= 0) {
        btRaycastVehicle& v = *wheel->body->vehicle;
        // Bullet's pose refresh clears the wheel's contact flag until the next step's ray;
        // reading the pose must not make the wheel look airborne.
        auto& contact = v.getWheelInfo(wheel->index).m_raycastInfo.m_isInContact;
        // `contact` is a reference to the live flag, so its value has to be copied before the
        // update overwrites it.
        const bool inContact = contact;
        v.updateWheelTransform(wheel->index, false);
        contact = inContact;
        const btTransform& t = v.getWheelTransformWS(wheel->index);
        position = ToGlm(t.getOrigin());
        rotation = glm::normalize(ToGlm(t.getRotation()));
        return;
    }
    // Not on a simulated car: the wheel hangs at full travel below its object.
    WorldPose p = WorldPose::Of(w.transform());
    glm::vec3 top = p.position + p.rotation * (w.center * p.scale);
    position = top - p.rotation * glm::vec3(0, std::max(w.suspensionDistance, 0.0f), 0);
    // Steering is multiplied on the right, so the wheel turns about its object's own up axis even
    // when the object is tilted.
    rotation =
        glm::normalize(p.rotation * glm::angleAxis(glm::radians(w.steerAngle), glm::vec3(0, 1, 0)));
}

bool PhysicsWorld::WheelGrounded(const WheelCollider& w) const {
    auto* wheel = static_cast<Impl::Wheel*>(w.entry_);
    if (!wheel || !wheel->body || !wheel->body->vehicle || wheel->index < 0) return false;
    return wheel->body->vehicle->getWheelInfo(wheel->index).m_raycastInfo.m_isInContact;
}

float PhysicsWorld::WheelRpm(const WheelCollider& w) const {
    auto* wheel = static_cast<Impl::Wheel*>(w.entry_);
    if (!wheel || !wheel->body || !wheel->body->vehicle || wheel->index < 0) return 0.0f;
    const btWheelInfo& info = wheel->body->vehicle->getWheelInfo(wheel->index);
    // The rotation is in radians over the last step: 0.2 in 0.02 seconds is 10 per second, or
    // about 95.5 turns a minute.
    return info.m_deltaRotation / impl_->lastDt * 60.0f / (2.0f * glm::pi<float>());
}

// A body that is only about to sleep still counts as awake, and so does one that is out of the
// world.
bool PhysicsWorld::BodySleeping(const RigidBody& b) const {
    auto* body = static_cast<Impl::Body*>(b.entry_);
    if (!body || !body->inWorld) return false;
    return body->rb->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace bw
