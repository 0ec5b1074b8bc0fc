#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FoundObjects.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class CarController;
class TPPController;

namespace bw {
class UIButton;
}

// Steers the teacher, or the car while one is being driven, to a place the way a thumb on the
// on-screen stick would: every frame it works out the stick position that heads along a path
// over the navigation mesh and feeds it to the input axes. It never moves anything itself.
//
// The walk pauses while the on-screen controls are hidden (a task holds the teacher) and goes
// on when they come back. A closed door in the way is waited for; a door that stays shut is
// backed away from and approached again, so its trigger opens it.
class WalkTo : public bw::EngineService {
public:
    static constexpr std::string_view kSource = "walk_to";

    // Gone: the goal was destroyed or hidden on the way (a sign taken down, a star collected).
    enum class State { Idle, Walking, Arrived, Gone, Failed };

    struct Options {
        // Close enough; 0 picks the mover's own (0.6 walking, 3 driving).
        float arriveRadius = 0.0f;
        // Hold the run button on long stretches.
        bool run = false;
        // Leave the stick as it is on arrival, for a next goal given at once.
        bool keepGoing = false;
        // Seconds of walking (pauses not counted) before giving up.
        double timeout = 90.0;
        // Write an error line when the walk fails or its goal goes.
        bool report = false;
    };

    explicit WalkTo(bw::Engine& engine);
    ~WalkTo() override;

    static WalkTo& Of(bw::Engine& engine) { return engine.Service<WalkTo>(); }

    // Starts a walk to the object, following it if it moves. False, with the reason, when there
    // is nothing to steer.
    bool Go(bw::SceneObject& target, const Options& options, std::string& why);
    bool Go(const glm::vec3& point, const Options& options, std::string& why);
    // Lets go of the stick (and the run button).
    void Stop();

    State state() const { return state_; }
    const std::string& failure() const { return failure_; }
    bool driving() const { return driving_; }
    // The goal being walked to (null for a point goal or none).
    bw::SceneObject* target() const { return target_.get(); }
    // The corners of the path being followed.
    const std::vector<glm::vec3>& path() const { return corners_; }
    // The scene's cars, active or not, kept from one look at the scene until a component is
    // added somewhere (a destroyed car reads as null).
    const std::vector<bw::Ref<CarController>>& Cars();

    // The scenario player's walk_to step: starts a walk to the object at `path`.
    static bool ScenarioStep(const std::string& path, std::string& why);

    // The stick (x right, y up, each -1..1) that walks a teacher heading `headingDeg` when the
    // camera looks along `cameraYawDeg`.
    static glm::vec2 StickFor(float headingDeg, float cameraYawDeg);

private:
    struct Mover {
        TPPController* teacher = nullptr;
        CarController* car = nullptr;
        glm::vec3 position{0.0f};
        explicit operator bool() const { return teacher || car; }
    };

    bool Start(const Options& options, std::string& why);
    void Step();
    Mover FindMover();
    bool ControlsShown() const;
    glm::vec3 GoalPosition() const;
    bool Plan(const Mover& m);
    void Fail(const std::string& why, State state = State::Failed);
    void Arrive();
    void Hold();
    void SetStick(glm::vec2 stick);
    void SteerTeacher(const Mover& m, float dt);
    void SteerCar(const Mover& m);
    // A solid in the way that the navigation mesh doesn't know (a shut door).
    bool Blocked(const Mover& m, const glm::vec3& dir) const;
    void Run(const Mover& m, bool wanted);
    bw::UIButton* RunButton() const;
    float Remaining(const glm::vec3& from) const;

    bw::Engine& engine_;
    State state_ = State::Idle;
    std::string failure_;
    Options options_;
    bw::Ref<bw::SceneObject> target_;
    bool hasTarget_ = false;
    glm::vec3 point_{0.0f};
    std::string goalName_;
    glm::vec3 plannedGoal_{0.0f};
    std::vector<glm::vec3> corners_;
    size_t corner_ = 0;
    bool driving_ = false;
    bool holdingRun_ = false;
    bw::Ref<bw::UIButton> runButton_;
    double walked_ = 0.0;      // seconds spent walking (not paused)
    double replanAt_ = 0.0;    // walk time of the next re-plan
    double progressAt_ = 0.0;  // walk time when `best_` last improved
    float best_ = 1e9f;        // least remaining distance so far
    int stuck_ = 0;
    double blockedFor_ = 0.0;    // seconds standing before a shut door
    double backOffUntil_ = 0.0;  // walk time until which it backs away from one
    glm::vec3 backOffDir_{0.0f};
    double lastFrame_ = -1.0;
    bw::FoundObjects<CarController> cars_;
};
