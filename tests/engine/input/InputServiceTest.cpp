/*
 * Drives InputService as the keyboard, joystick and on-screen buttons would, and reads it back
 * mostly through the static Input calls that components use. Key changes wait for the next engine
 * frame, which turns them into held, down and up; axis changes can be read at once. Both are kept
 * per named source, and several tests depend on one source letting go while another holds on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"

using namespace bw;

namespace {

struct KeyState {
    bool held, down, up;
    bool operator==(const KeyState&) const = default;
};

struct InputTest : ::testing::Test {
    Engine engine;
    // Initialized from engine, so it must stay declared after it.
    InputService& input = engine.Service<InputService>();
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearRecent();
    }
    KeyState Space() {
        return {Input::GetKey("Space"), Input::GetKeyDown("Space"), Input::GetKeyUp("Space")};
    }
    void Frame() { engine.Frame(1.0 / 60.0); }
};

// Reads the key the way a component does, during the frame.
class SpaceWatcher : public Component {
public:
    // Gets one entry for each Update, in frame order.
    std::vector<bool> downs;
    void Update() override { downs.push_back(Input::GetKeyDown("Space")); }
};

}  // namespace

TEST_F(InputTest, KeyIsDownInOneFrameHeldUntilReleasedThenUp) {
    auto* watcher = engine.CreateObject("Teacher")->AddComponent<SpaceWatcher>();
    input.PressKey("Space");
    EXPECT_EQ(Space(), (KeyState{false, false, false})) << "nothing before the frame begins";
    Frame();
    EXPECT_EQ(Space(), (KeyState{true, true, false}));
    Frame();
    EXPECT_EQ(Space(), (KeyState{true, false, false}));
    input.ReleaseKey("Space");
    Frame();
    EXPECT_EQ(Space(), (KeyState{false, false, true}));
    Frame();
    EXPECT_EQ(Space(), (KeyState{false, false, false}));
    // The down edge has to be visible inside Update of the very frame that takes in the press, and
    // in that frame only; four frames give four entries.
    EXPECT_EQ(watcher->downs, (std::vector<bool>{true, false, false, false}));
}

TEST_F(InputTest, ATapBetweenTwoFramesIsNotLost) {
    // Press and release both come before the frame. The press shows in the first frame and the
    // release is held back to the second, so a component sees both edges.
    input.TapKey("Space");
    Frame();
    EXPECT_EQ(Space(), (KeyState{true, true, false}));
    Frame();
    EXPECT_EQ(Space(), (KeyState{false, false, true}));

    // Tap, then pressed again before the frame: it stays held.
    input.TapKey("Space");
    input.PressKey("Space");
    Frame();
    // The second frame is where the tap's put-off release would show; the later press must cancel
    // it.
    Frame();
    EXPECT_EQ(Space(), (KeyState{true, false, false}));
}

TEST_F(InputTest, OneSourceLettingGoDoesNotReleaseAnother) {
    input.PressKey("Space", "keyboard");
    input.PressKey("Space", "jump-button");
    Frame();
    // The keyboard still holds Space, so the key stays held with no up edge.
    input.ReleaseKey("Space", "jump-button");
    Frame();
    EXPECT_EQ(Space(), (KeyState{true, false, false}));

    input.SetAxis("Vertical", 0.4f, "joystick");
    input.SetAxis("Vertical", -1.0f, "keyboard");
    // Strongest means largest in size, not in value: -1.0 beats 0.4.
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f) << "the strongest source wins";
    // Lets go of all the keyboard held. The axis falls back to the joystick's 0.4 at once, while
    // Space, whose last holder this was, reports its up edge after the next frame.
    input.ReleaseSource("keyboard");
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.4f);
    Frame();
    EXPECT_EQ(Space(), (KeyState{false, false, true}));
}

TEST_F(InputTest, AxesHoldTheirValueUntilChanged) {
    const char* axes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
    // The four values differ, 0.25 to 1.0, so mixed-up axes would show, and each is exact in
    // binary, which lets EXPECT_EQ compare them.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(input.SetAxis(axes[i], 0.25f * (i + 1)));
    for (int f = 0; f < 3; ++f)
        Frame();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Input::GetAxis(axes[i]), 0.25f * (i + 1)) << axes[i];
        EXPECT_EQ(Input::GetAxisRaw(axes[i]), 0.25f * (i + 1)) << axes[i];
    }
    input.SetAxis("Mouse X", 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);

    EXPECT_FALSE(input.SetAxis("Vertical", NAN));
    EXPECT_FALSE(input.SetAxis("Vertical", INFINITY));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.5f) << "a broken value changes nothing";
}

TEST_F(InputTest, UnknownNamesReadAsNothingWithOneErrorLineEach) {
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_FALSE(input.SetAxis("Jump", 1.0f));
    EXPECT_FALSE(Input::GetKeyDown("Enter"));
    EXPECT_FALSE(input.PressKey("Enter"));
    // Two reads and one write of "Jump" share a single line, as do the read and the press of
    // "Enter"; a bad name used every frame must not flood the log.
    EXPECT_EQ(Log::Count("Input: unknown axis 'Jump'", true), 1);
    EXPECT_EQ(Log::Count("Input: unknown key 'Enter'", true), 1);
    EXPECT_EQ(Input::GetAxis("horizontal"), 0.0f) << "names are exact";
}

// Movement shut: the on-screen controls' own sources go on; every other source's movement and
// keys are let go at once and ignored until it opens; opening brings nothing back.
TEST_F(InputTest, ShutMovementLetsGoOfEverySourceButTheOnScreenControls) {
    input.SetAxis("Vertical", 0.5f, InputService::kJoystick);
    input.SetAxis("Vertical", 1.0f, "keyboard");
    input.SetAxis("Horizontal", -1.0f, InputService::kScript);
    input.SetAxis("Mouse X", 0.3f, "mouse");
    input.PressKey("Space", "keyboard");
    Frame();
    ASSERT_TRUE(Space().held);

    unsigned shuts = input.movementShuts();
    // The keyboard's 1.0 on Vertical goes, leaving the joystick's 0.5. Axes change at once, but
    // the dropped Space needs a frame to show its up edge.
    input.SetMovementLive(false);
    EXPECT_EQ(input.movementShuts(), shuts + 1);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.5f) << "the stick's own value stays";
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.3f) << "looking is not movement";
    Frame();
    EXPECT_EQ(Space(), (KeyState{false, false, true}));

    // Input from a source that first appears while movement is shut is ignored too.
    input.SetAxis("Horizontal", 1.0f, "gamepad");
    input.PressKey("Space", "gamepad");
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Space().held);
    input.PressKey("Space", InputService::kVirtualKey);
    Frame();
    EXPECT_TRUE(Space().down) << "the on-screen jump button still works";
    input.ReleaseKey("Space", InputService::kVirtualKey);

    input.SetMovementLive(true);
    Frame();
    // The gamepad's 1.0 was sent while movement was shut and isn't kept for later; the gamepad has
    // to send it again to count.
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.5f);
    input.SetAxis("Horizontal", 1.0f, "gamepad");
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
}
