#include "app/WalkTo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/input/InputService.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIHitTest.h"
#include "game/UIManager.h"
#include "world/CarController.h"
#include "world/TPPController.h"

namespace {

constexpr float kWalkArrive = 0.6f;
constexpr float kDriveArrive = 3.0f;
// A corner counts as passed this close.
constexpr float kCornerReach = 0.35f;
// How far off the mesh a goal (a marker over furniture) may be and still be walked to.
constexpr float kGoalSnap = 3.0f;
constexpr double kReplanEvery = 1.0;
// Less than this much progress in kStuckAfter seconds of walking is being stuck.
constexpr float kStuckProgress = 0.5f;
constexpr double kStuckAfter = 4.0;
constexpr int kStuckTries = 4;
// A shut door: stand this far off it, wait this long, then back away and try again.
constexpr float kDoorLook = 1.3f;
constexpr double kDoorWait = 2.5;
constexpr double kBackOff = 0.8;
// Run only when there is this much way left; let go of the run button closer than that.
constexpr float kRunFrom = 4.0f;
constexpr const char* kRunCall = "TPPController.OnPointerDown_Run";

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

float FlatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(Flat(a - b));
}

bool Usable(const bw::SceneObject* o) {
    return o && !o->destroyed() && o->activeInHierarchy();
}

}  // namespace

WalkTo::WalkTo(bw::Engine& engine) : engine_(engine) {
    engine.AddHook(bw::Phase::Input, [this] { Step(); });
}

WalkTo::~WalkTo() = default;

glm::vec2 WalkTo::StickFor(float headingDeg, float cameraYawDeg) {
    float a = (headingDeg - cameraYawDeg) * bw::Mathf::kDeg2Rad;
    return {std::sin(a), std::cos(a)};
}

bool WalkTo::ScenarioStep(const std::string& path, std::string& why) {
    bw::SceneObject* o = bw::FindObject(path);
    if (!o) {
        why = "no object " + path;
        return false;
    }
    Options options;
    options.report = true;
    return Of(bw::Engine::Current()).Go(*o, options, why);
}

bool WalkTo::Go(bw::SceneObject& target, const Options& options, std::string& why) {
    target_ = &target;
    hasTarget_ = true;
    goalName_ = target.path();
    return Start(options, why);
}

bool WalkTo::Go(const glm::vec3& point, const Options& options, std::string& why) {
    target_ = nullptr;
    hasTarget_ = false;
    point_ = point;
    goalName_ = "a point";
    return Start(options, why);
}

bool WalkTo::Start(const Options& options, std::string& why) {
    Mover m = FindMover();
    if (!m) {
        why = "there is no teacher or car to steer";
        state_ = State::Failed;
        failure_ = why;
        return false;
    }
    bool wasDriving = driving_;
    options_ = options;
    driving_ = m.car != nullptr;
    if (options_.arriveRadius <= 0.0f)
        options_.arriveRadius = driving_ ? kDriveArrive : kWalkArrive;
    if (wasDriving != driving_) engine_.Service<bw::InputService>().ReleaseSource(kSource);
    state_ = State::Walking;
    failure_.clear();
    walked_ = 0.0;
    best_ = 1e9f;
    progressAt_ = 0.0;
    stuck_ = 0;
    blockedFor_ = 0.0;
    backOffUntil_ = 0.0;
    corners_.clear();
    corner_ = 0;
    // A walk that can't start is the caller's to report.
    options_.report = false;
    bool planned = Plan(m);
    options_.report = options.report;
    if (!planned) {
        why = failure_;
        return false;
    }
    replanAt_ = kReplanEvery;
    return true;
}

void WalkTo::Stop() {
    state_ = State::Idle;
    Hold();
    if (Mover m = FindMover(); m.teacher) Run(m, false);
    target_ = nullptr;
    hasTarget_ = false;
}

const std::vector<bw::Ref<CarController>>& WalkTo::Cars() {
    return cars_.Of(engine_);
}

WalkTo::Mover WalkTo::FindMover() {
    Mover m;
    // The car while one is being driven; the teacher otherwise.
    for (const auto& ref : Cars())
        if (CarController* car = ref.get(); car && car->enabled() && Usable(car->gameObject())) {
            m.car = car;
            m.position = car->transform().position();
            return m;
        }
    TPPController* t = TPPController::Instance.get();
    if (t && t->enabled() && Usable(t->gameObject())) {
        m.teacher = t;
        m.position = t->transform().position();
    }
    return m;
}

bool WalkTo::ControlsShown() const {
    UIManager* ui = UIManager::instance.get();
    if (!ui) return true;  // a scene without the gameplay screen: nothing hides the stick
    bw::SceneObject* panel = ui->ControllerPanel.get();
    return panel && panel->activeInHierarchy();
}

glm::vec3 WalkTo::GoalPosition() const {
    if (bw::SceneObject* t = target_.get()) return t->transform().position();
    return point_;
}

float WalkTo::Remaining(const glm::vec3& from) const {
    if (corners_.empty()) return FlatDistance(from, GoalPosition());
    float d = FlatDistance(from, corners_[std::min(corner_, corners_.size() - 1)]);
    for (size_t i = corner_; i + 1 < corners_.size(); ++i)
        d += FlatDistance(corners_[i], corners_[i + 1]);
    return d;
}

bool WalkTo::Plan(const Mover& m) {
    bw::NavMesh& nav = engine_.Service<bw::NavMesh>();
    if (!nav.EnsureBuilt()) {
        Fail("there is no navigation mesh in this scene");
        return false;
    }
    glm::vec3 goal = GoalPosition();
    plannedGoal_ = goal;
    glm::vec3 from = m.position, to = goal;
    if (!nav.SamplePosition(m.position, 2.0f, from)) {
        Fail("the mover is off the navigation mesh");
        return false;
    }
    if (!nav.SamplePosition(goal, kGoalSnap, to)) {
        Fail("the goal is off the navigation mesh");
        return false;
    }
    std::vector<glm::vec3> corners;
    if (!nav.CalculatePath(from, to, corners) || corners.empty()) {
        Fail("no way to the goal over the navigation mesh");
        return false;
    }
    // The last stretch goes to the goal itself (a marker a little off the mesh).
    corners.back() = glm::vec3(goal.x, corners.back().y, goal.z);
    corners_ = std::move(corners);
    corner_ = corners_.size() > 1 ? 1 : 0;
    return true;
}

void WalkTo::Fail(const std::string& why, State state) {
    state_ = state;
    failure_ = why;
    Hold();
    if (options_.report) bw::Log::Error("walk_to " + goalName_ + ": " + why);
}

void WalkTo::Arrive() {
    state_ = State::Arrived;
    if (!options_.keepGoing) Hold();
}

void WalkTo::Hold() {
    engine_.Service<bw::InputService>().ReleaseSource(kSource);
}

void WalkTo::SetStick(glm::vec2 stick) {
    auto& input = engine_.Service<bw::InputService>();
    input.SetAxis("Horizontal", stick.x, kSource);
    input.SetAxis("Vertical", stick.y, kSource);
}

void WalkTo::Step() {
    const double now = engine_.time();
    const float dt = lastFrame_ < 0.0 ? 0.0f : static_cast<float>(now - lastFrame_);
    lastFrame_ = now;
    if (state_ != State::Walking) return;
    Mover m = FindMover();
    if (!m) return Fail("the teacher and the car are gone");
    // A goal object destroyed, or its scene unloaded: nothing left to walk to.
    if (hasTarget_ && !target_) return Fail("the goal is gone", State::Gone);
    if (bw::SceneObject* t = target_.get(); t && !t->activeInHierarchy())
        return Fail("the goal was hidden", State::Gone);
    if (driving_ != (m.car != nullptr)) {
        // The teacher got into the car, or out of it: same goal, new way.
        std::string why;
        Start(options_, why);
        return;
    }
    if (!ControlsShown()) {
        // A task holds the teacher; the thumb waits off the stick.
        Hold();
        holdingRun_ = false;
        return;
    }
    walked_ += dt;
    if (walked_ > options_.timeout) return Fail("took too long");
    glm::vec3 goal = GoalPosition();
    if (walked_ >= replanAt_ || FlatDistance(goal, plannedGoal_) > 0.5f) {
        replanAt_ = walked_ + kReplanEvery;
        if (!Plan(m)) return;
    }
    float remaining = Remaining(m.position);
    if (remaining <= options_.arriveRadius ||
        FlatDistance(m.position, goal) <= options_.arriveRadius) {
        if (m.teacher && !options_.keepGoing) Run(m, false);
        return Arrive();
    }
    if (remaining < best_ - kStuckProgress) {
        best_ = remaining;
        progressAt_ = walked_;
    } else if (walked_ - progressAt_ > kStuckAfter) {
        if (++stuck_ >= kStuckTries) return Fail("stuck on the way");
        // Back away a little and find the way again.
        progressAt_ = walked_;
        best_ = remaining;
        backOffDir_ = -Flat(corners_.empty() ? goal - m.position : corners_[corner_] - m.position);
        backOffUntil_ = walked_ + kBackOff;
        replanAt_ = backOffUntil_;
    }
    if (m.car)
        SteerCar(m);
    else
        SteerTeacher(m, dt);
}

void WalkTo::SteerTeacher(const Mover& m, float dt) {
    TPPController& t = *m.teacher;
    bw::SceneObject* cam = t.cam.get();
    float camYaw = cam ? cam->transform().eulerAngles().y : 0.0f;
    auto head = [&](glm::vec3 dir, float magnitude) {
        float heading = std::atan2(dir.x, dir.z) * bw::Mathf::kRad2Deg;
        SetStick(StickFor(heading, camYaw) * magnitude);
    };
    if (walked_ < backOffUntil_ && glm::length(backOffDir_) > 1e-3f) {
        Run(m, false);
        head(glm::normalize(backOffDir_), 1.0f);
        return;
    }
    while (corner_ + 1 < corners_.size() &&
           FlatDistance(m.position, corners_[corner_]) < kCornerReach)
        ++corner_;
    glm::vec3 dir = Flat(corners_[corner_] - m.position);
    if (glm::length(dir) < 1e-4f) dir = Flat(GoalPosition() - m.position);
    if (glm::length(dir) < 1e-4f) return;
    dir = glm::normalize(dir);
    if (Blocked(m, dir)) {
        Hold();
        Run(m, false);
        blockedFor_ += dt;
        progressAt_ = walked_;  // waiting for a door is not being stuck
        if (blockedFor_ > kDoorWait) {
            // Shut for good while standing in its trigger: step out, so coming back opens it.
            blockedFor_ = 0.0;
            backOffDir_ = -dir;
            backOffUntil_ = walked_ + kBackOff * 1.5;
        }
        return;
    }
    blockedFor_ = 0.0;
    float remaining = Remaining(m.position);
    // Slow down for the last metre so the arrival doesn't overshoot, unless more is to come.
    float magnitude = options_.keepGoing ? 1.0f : std::clamp(remaining / 1.2f, 0.35f, 1.0f);
    head(dir, magnitude);
    Run(m, options_.run && (options_.keepGoing || remaining > kRunFrom));
}

void WalkTo::SteerCar(const Mover& m) {
    CarController& car = *m.car;
    bw::Transform& tr = car.transform();
    // Pure pursuit: steer for a point some way ahead on the path.
    float speed = 0.0f;
    if (auto* rb = car.gameObject()->GetComponent<bw::RigidBody>())
        speed = glm::dot(rb->velocity, Flat(tr.forward()));
    float lookAhead = std::clamp(4.0f + std::fabs(speed) * 0.6f, 5.0f, 14.0f);
    while (corner_ + 1 < corners_.size() &&
           FlatDistance(m.position, corners_[corner_]) < std::max(kCornerReach, lookAhead * 0.5f))
        ++corner_;
    glm::vec3 aim = corners_[corner_];
    // Walk the polyline from the current corner until the look-ahead is used up.
    float left = lookAhead - FlatDistance(m.position, aim);
    for (size_t i = corner_; left > 0.0f && i + 1 < corners_.size(); ++i) {
        float seg = FlatDistance(corners_[i], corners_[i + 1]);
        if (seg >= left) {
            aim = corners_[i] + (corners_[i + 1] - corners_[i]) * (left / seg);
            break;
        }
        aim = corners_[i + 1];
        left -= seg;
    }
    glm::vec3 local = tr.InverseTransformPoint(aim);
    float angle = std::atan2(local.x, std::max(local.z, 0.1f)) * bw::Mathf::kRad2Deg;
    float steer = std::clamp(angle / std::max(car.maxSteerAngle, 1.0f), -1.0f, 1.0f);
    float remaining = Remaining(m.position);
    // Fast on the open road, slowing so it can stop at the goal.
    const float kTopSpeed = 13.0f, kBraking = 4.0f;
    float wanted =
        std::min(kTopSpeed, std::sqrt(2.0f * kBraking * std::max(remaining, 0.0f)) + 2.0f);
    if (std::fabs(steer) > 0.6f) wanted = std::min(wanted, 6.0f);
    float throttle = std::clamp((wanted - speed) * 0.4f, -1.0f, 1.0f);
    // Exactly no throttle brakes; a small one only coasts.
    if (throttle < 0.05f && throttle > -0.3f) throttle = 0.0f;
    SetStick({steer, throttle});
}

bool WalkTo::Blocked(const Mover& m, const glm::vec3& dir) const {
    // Doors and people are not in the navigation mesh; walls and furniture are.
    static const int kMask = bw::LayerMask::kDefaultRaycastLayers &
                             ~bw::LayerMask::GetMask({"Ground", "Wall", "Player", "UI"});
    bw::RaycastHit hit;
    glm::vec3 chest = m.position + glm::vec3(0.0f, 1.0f, 0.0f);
    if (!bw::Physics::Raycast(chest, dir, hit, kDoorLook, kMask,
                              bw::QueryTriggerInteraction::Ignore))
        return false;
    bw::RigidBody* body = hit.rigidbody.get();
    // A loose body (a student) gets shoved aside; only what doesn't move stops the walk.
    if (body && !body->isKinematic) return false;
    bw::Collider* c = hit.collider.get();
    if (!c) return false;
    for (bw::SceneObject* o = c->gameObject(); o; o = o->parent())
        if (o == m.teacher->gameObject()) return false;  // the teacher's own parts
    return true;
}

bw::UIButton* WalkTo::RunButton() const {
    if (bw::UIButton* b = runButton_.get(); b && b->IsInteractable()) return b;
    for (bw::UIButton* b :
         bw::UIHitTest::FindButtonsByCall(kRunCall, nullptr, bw::UIButton::kPointerDown))
        if (b->IsInteractable()) return b;
    return nullptr;
}

void WalkTo::Run(const Mover& m, bool wanted) {
    TPPController& t = *m.teacher;
    // The button only counts while the teacher is moving, as a thumb on it would find.
    if (!t.Moving) return;
    if (wanted == t.Pressed) return;
    bw::UIButton* b = RunButton();
    if (!b) return;
    runButton_ = b;
    if (wanted) {
        b->PointerDown();
        holdingRun_ = true;
    } else {
        // Let go while walking; a run left on from an earlier press is pressed and let go.
        if (!holdingRun_) b->PointerDown();
        b->PointerUp();
        holdingRun_ = false;
    }
}
