/*
 * Keeps an object's local position, rotation and scale and derives world values by walking up the
 * parents. World setters go the other way: they convert through the parent's world matrix or
 * rotation, store local values, then call Touch, which bumps the version and notifies watchers.
 * Nothing derived is cached, so a world getter costs more the deeper the object sits. The
 * hierarchy itself belongs to SceneObject, which parent lookups and reparenting go through.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace bw {
namespace {

float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input, so -30 becomes 330 here.
    if (r < 0) r += 360.0f;
    // Values within 1e-4 of a full turn snap to 0, so rounding noise such as -0.00001 doesn't read
    // as almost 360.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    if (std::fabs(r) < 1e-4f) r = 0.0f;
    return r;
}

}  // namespace

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const {
    return static_cast<int>(owner_->childCount());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

void Transform::SetWatcher(TransformWatcher* w) {
    // Swapping one watcher for another, or null for null, leaves the number of watched transforms
    // the same, so the ancestor counts stay untouched.
    if ((watcher_ != nullptr) == (w != nullptr)) {
        watcher_ = w;
        return;
    }
    watcher_ = w;
    AddWatchedBelow(w ? 1 : -1);
}

void Transform::AddWatchedBelow(int delta) {
    // Each ancestor counts this subtree too, so a change has to reach the root or NotifyWatchers
    // would skip the branch.
    for (Transform* t = this; t; t = t->parent())
        t->watchedBelow_ += delta;
}

void Transform::NotifyWatchers() {
    if (watcher_) watcher_->TransformChanged(*this);
    // Only the branches that hold a watched transform are walked.
    int left = watchedBelow_ - (watcher_ ? 1 : 0);
    for (const auto& c : owner_->children()) {
        if (left <= 0) break;
        Transform& t = c->transform();
        if (t.watchedBelow_ <= 0) continue;
        // With 3 watched here and one of them this transform, left starts at 2; a child holding 2
        // brings it to 0 and the later siblings are skipped.
        left -= t.watchedBelow_;
        t.NotifyWatchers();
    }
}

glm::quat Transform::FromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    // m is column-major: m[col][row]. For M = Ry * Rx * Rz: m12 = -sin(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the sine just past 1, where asin would return NaN.
    float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    // asin only yields -90 to 90, so a pitch of 120 comes back as 60 with yaw and roll turned by
    // 180.
    float x = std::asin(sx);
    float y = 0, z = 0;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the turn into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = localMatrix();
    for (Transform* p = parent(); p; p = p->parent())
        m = p->localMatrix() * m;
    return m;
}

glm::vec3 Transform::position() const {
    Transform* p = parent();
    if (!p) return localPosition_;
    // Only the parents' matrices matter: an object's own rotation and scale don't move its origin.
    return glm::vec3(p->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

void Transform::setPosition(const glm::vec3& world) {
    Transform* p = parent();
    localPosition_ = p ? glm::vec3(p->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world;
    Touch();
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent())
        q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(const glm::quat& world) {
    Transform* p = parent();
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    Touch();
}

void Transform::SetPositionAndRotation(const glm::vec3& world, const glm::quat& worldRotation) {
    Transform* p = parent();
    if (p) {
        localPosition_ = glm::vec3(p->worldToLocalMatrix() * glm::vec4(world, 1.0f));
        localRotation_ = glm::normalize(glm::inverse(p->rotation()) * worldRotation);
    } else {
        localPosition_ = world;
        localRotation_ = glm::normalize(worldRotation);
    }
    Touch();
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::setEulerAngles(const glm::vec3& d) {
    setRotation(FromEuler(d));
}
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent())
        s *= p->localScale_;
    return s;
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // An up within about 0.8 degrees of the view line makes the cross product nearly vanish;
    // looking straight down with the default up ends here.
    if (std::fabs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Columns: right, up, forward (+Z forward).
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    glm::vec3 realUp = glm::cross(dir, right);
    glm::mat3 basis(right, realUp, dir);
    setRotation(glm::quat_cast(basis));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; normalizing stops rounding drift
    // from building up.
    localRotation_ = glm::normalize(localRotation_ * FromEuler(eulerDegrees));
    Touch();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

}  // namespace bw
