#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"

class dtPathCorridor;

namespace bw {

// Walks its object over the navigation mesh to a destination: SetDestination plans the way
// (around obstacles, with Detour), and every frame the agent speeds up, follows the corners,
// brakes and stops within `stoppingDistance` of the destination.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;           // units per second
    float acceleration = 8.0f;    // units per second squared
    float angularSpeed = 120.0f;  // degrees per second, turning to face the way
    float stoppingDistance = 0.0f;
    float baseOffset = 0.0f;  // the object's origin above the walked surface
    bool autoBraking = true;  // slow down to stop at the destination
    bool updateRotation = true;
    bool isStopped = false;  // pauses the walk, keeping the path

    NavMeshAgent();
    ~NavMeshAgent() override;

    // Plans a walk to `target` (or as near as the mesh allows). False, with nothing changed,
    // when the agent or the target is off the navigation mesh.
    bool SetDestination(const glm::vec3& target);
    void ResetPath();
    // Puts the agent at the mesh point nearest `position`, dropping its path.
    bool Warp(const glm::vec3& position);

    glm::vec3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    // Arrived within the stopping distance of the destination (until the next SetDestination).
    bool hasArrived() const { return arrived_; }
    // False when the destination couldn't be reached and the walk ends near it.
    bool pathComplete() const { return complete_; }
    float remainingDistance() const { return remaining_; }
    glm::vec3 velocity() const { return velocity_; }
    bool isOnNavMesh() const { return placed_; }

    void OnEnable() override;
    void Update() override;

    template <class B>
    static void Describe(B& t) {
        t.field("speed", &NavMeshAgent::speed);
        t.field("acceleration", &NavMeshAgent::acceleration);
        t.field("angularSpeed", &NavMeshAgent::angularSpeed);
        t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
        t.field("baseOffset", &NavMeshAgent::baseOffset);
        t.field("autoBraking", &NavMeshAgent::autoBraking);
        t.field("updateRotation", &NavMeshAgent::updateRotation);
        t.field("isStopped", &NavMeshAgent::isStopped);
    }

    // Engine-internal: corners ahead, as Detour finds them.
    struct Corners {
        static constexpr int kMax = 16;
        float points[kMax * 3];
        unsigned char flags[kMax];
        unsigned int polys[kMax];
        int count = 0;
    };

private:
    // Finds the agent's place on the mesh (after a rebuild or a move by game code).
    bool Place();
    bool Plan();
    glm::vec3 Feet() const;

    // The corridor's side, one for each navigation library the builds use.
    // Starts the corridor at the mesh point nearest `feet`; false when there is none.
    bool PlaceCorridor(const glm::vec3& feet, const glm::vec3& extents, glm::vec3& nearest);
    // Plans the corridor to the destination: 0 no way, 1 the whole way, 2 a walk ending near it.
    int PlanCorridor(const glm::vec3& extents);
    // The length of the way still ahead.
    float Remaining();
    // Walks up to `distance` along the corners, giving where the walk began and ended; returns
    // the distance walked.
    float Stride(float distance, glm::vec3& start, glm::vec3& end);
    // The way still ahead once `travelled` of it was walked this frame.
    float RemainingAfter(float travelled);

    std::unique_ptr<dtPathCorridor> corridor_;
    unsigned generation_ = ~0u;
    bool placed_ = false;
    bool hasPath_ = false;
    bool arrived_ = false;
    bool complete_ = true;
    glm::vec3 destination_{0.0f};
    glm::vec3 velocity_{0.0f};
    glm::vec3 written_{0.0f};  // where the agent last put its object
    float currentSpeed_ = 0.0f;
    float remaining_ = 0.0f;
    Corners corners_;
    int cornerAt_ = 0;  // the next corner to walk to
    bool cornersKnown_ = false;
};

}  // namespace bw
