#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bw {

class SceneObject;
class Transform;

// Told when a transform it watches moves: its own values changed, one of its ancestors' did, or
// it got a new parent. One watcher per transform.
class TransformWatcher {
public:
    virtual void TransformChanged(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

// Position, rotation and scale of a scene object, local to its parent. Axes: +X right, +Y up,
// +Z forward. Euler angles are degrees, applied Z, then X, then Y (yaw last), each in [0, 360).
class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}

    SceneObject* gameObject() const { return owner_; }
    Transform* parent() const;
    int childCount() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);

    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Touch();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = q;
        Touch();
    }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Touch();
    }

    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    // Both at once: one change, not two.
    void SetPositionAndRotation(const glm::vec3& world, const glm::quat& worldRotation);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    // Turns so that forward points at `target`, keeping `worldUp` as up as far as possible.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    void Translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
    void Rotate(const glm::vec3& eulerDegrees);  // in local space

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
        return glm::inverse(rotation()) * world;
    }

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    // Bumped whenever this transform's own values change (every setter does it).
    unsigned version() const { return version_; }
    // Counts as a change: the version moves on and the watchers at or below are told.
    void Touch() {
        ++version_;
        if (watchedBelow_ > 0) NotifyWatchers();
    }

    // Engine-internal: `w` (or nobody) hears of every move of this transform.
    void SetWatcher(TransformWatcher* w);
    TransformWatcher* watcher() const { return watcher_; }
    // Watched transforms at or below this one; the object tree keeps it when objects move.
    int watchedBelow() const { return watchedBelow_; }
    void AddWatchedBelow(int delta);

    // Euler conversion with the engine's convention, for callers without a transform.
    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

private:
    void NotifyWatchers();

    SceneObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    unsigned version_ = 0;
    int watchedBelow_ = 0;
    TransformWatcher* watcher_ = nullptr;
};

}  // namespace bw
