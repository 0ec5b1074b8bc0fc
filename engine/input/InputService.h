#pragma once
#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace bw {

// The virtual touch controls: four analogue axes ("Horizontal", "Vertical", "Mouse X",
// "Mouse Y") and the key "Space". Several feeders can drive the same control at once (the
// scenario player, the on-screen joystick and drag area, the desktop keyboard); each names
// itself as a source so one letting go does not cancel another.
//
// Axes are levels: a value set stays until its source changes it, and reads see it at once.
// The strongest source wins (largest magnitude), as with several bindings of one axis.
// Keys have edges tied to frames: presses and releases are queued and take effect at the
// start of the next frame (the Phase::Input hook), so "pressed in this frame" means the same
// thing to every component of that frame. A press released before the frame saw it still
// counts: the key shows down (and held) for one frame and up in the next.
//
// Movement obeys the on-screen controls. The on-screen stick and keys drive their controls
// only while shown; every other source (keyboard, gamepad, scripts) goes through one rule:
// while movement is shut (the scene's on-screen movement controls are hidden or covered),
// "Horizontal", "Vertical" and the keys are ignored from it, and what it held is let go.
class InputService : public EngineService {
public:
    static constexpr std::string_view kScript = "script";
    // The on-screen controls' own sources.
    static constexpr std::string_view kJoystick = "joystick";
    static constexpr std::string_view kVirtualKey = "virtual key";

    explicit InputService(Engine& engine);

    // The analogue value of an axis; 0 and one error line (once per name) for an unknown one.
    // The controls are analogue already, so there is no extra smoothing: both reads agree.
    float GetAxis(std::string_view axis);
    float GetAxisRaw(std::string_view axis);
    // Sets `source`'s value of an axis until changed. False (and one error line) for an
    // unknown axis or a value that is not a finite number.
    bool SetAxis(std::string_view axis, float value, std::string_view source = kScript);

    // Held this frame / went down this frame / went up this frame.
    bool GetKey(std::string_view key);
    bool GetKeyDown(std::string_view key);
    bool GetKeyUp(std::string_view key);
    // Queued for the start of the next frame. False (and one error line) for an unknown key.
    bool PressKey(std::string_view key, std::string_view source = kScript);
    bool ReleaseKey(std::string_view key, std::string_view source = kScript);
    // Press now, release one frame later.
    bool TapKey(std::string_view key, std::string_view source = kScript);

    // Lets go of everything `source` holds: its axes drop to 0 at once, its keys are released
    // at the next frame (a feeder that stops, the application going to the background).
    void ReleaseSource(std::string_view source);

    // Opens or shuts movement for the sources other than the on-screen controls.
    void SetMovementLive(bool live);
    bool movementLive() const { return movementLive_; }
    // How many times movement has shut: a feeder that holds keys since an earlier count lets
    // go of them rather than bring them back.
    unsigned movementShuts() const { return movementShuts_; }
    // Asked at the start of every frame, before the keys settle (the on-screen controls).
    void SetMovementCheck(std::function<bool()> check) { movementCheck_ = std::move(check); }

    // Turns queued presses and releases into this frame's flags. Runs as the Phase::Input hook.
    void BeginFrame();

private:
    static constexpr size_t kAxisCount = 4;
    static constexpr size_t kKeyCount = 1;

    struct Axis {
        std::vector<std::pair<std::string, float>> sources;
        float value = 0.0f;
    };
    struct Key {
        std::set<std::string> heldBy;
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct KeyEvent {
        size_t key;
        std::string source;
        bool press;
    };

    static bool OnScreen(std::string_view source);
    static bool Movement(size_t axis) { return axis < 2; }
    void Recompute(Axis& a);
    int AxisIndex(std::string_view name, bool report);
    int KeyIndex(std::string_view name, bool report);
    void ReportUnknown(std::string_view kind, std::string_view name);

    std::array<Axis, kAxisCount> axes_;
    std::array<Key, kKeyCount> keys_;
    std::vector<KeyEvent> queue_;
    std::set<std::string, std::less<>> reported_;
    std::function<bool()> movementCheck_;
    bool movementLive_ = true;
    unsigned movementShuts_ = 0;
};

}  // namespace bw
