// A gamepad through SDL's game controller API, played on one of SDL's virtual joysticks.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/InputService.h"
#include "engine/input/MenuFocus.h"
#include "engine/platform/sdl/SdlGamepad.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiFixture.h"
#include "engine/view/KeyboardShortcut.h"
#include "engine/view/VirtualJoystick.h"

using namespace bw;
using uitest::UiProbe;

namespace {

// Each helper sets a value on the virtual stick and pumps at once, so SDL's events pass through
// `pad` into the engine's input before the next expectation reads it.
struct GamepadTest : uitest::UiFixture {
    InputService& input = engine.Service<InputService>();
    std::unique_ptr<SdlGamepad> pad;
    SDL_Joystick* stick = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        // Created before the stick is attached, so that the Pump() at the end of SetUp can hand it
        // the event announcing the new device.
        pad = std::make_unique<SdlGamepad>();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // One axis and one button for each controller enum value, so Axis() and Button() can pass
        // the enum straight through as the raw index.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
        stick = SDL_JoystickOpen(index);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        Pump();
    }
    void TearDown() override {
        // Null when SetUp skipped, since TearDown still runs then, or when the test unplugged the
        // stick itself.
        if (stick) {
            SDL_JoystickClose(stick);
            SDL_JoystickDetachVirtual(0);
            // The removal event has to be drained while `pad` still exists to handle it.
            Pump();
        }
        pad.reset();
    }
    // What the window's event loop does with the controller's events.
    void Pump() {
        // Values set on a virtual stick become events only at a joystick update.
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            pad->Handle(e);
    }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
        Pump();
    }
    void Tap(SDL_GameControllerButton b) {
        Button(b, true);
        Button(b, false);
    }
    void Axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(stick, a, value);
        Pump();
    }
    void Frame() { engine.Frame(1.0 / 60.0); }
    void Bind(UIButton& b, const char* method) {
        ReadField(b, "onClick", Json::array({{{"target", "/Handlers"}, {"call", method}}}));
    }
};

TEST_F(GamepadTest, TheLeftStickMovesUnderTheControlsAndTheRightStickLooks) {
    EXPECT_EQ(pad->connected(), 1u);
    auto* canvas = MakeCanvas("Canvas");
    auto* panel = MakeRect(canvas, "Controls", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* stickObj = MakeRect(panel, "Stick", {200, 200}, {240, 240}, {0, 0}, {0, 0});
    stickObj->AddComponent<UIImage>();
    stickObj->AddComponent<VirtualJoystick>();
    Frame();

    // SDL's Y axis is negative upwards while "Vertical" is positive forwards, so -32767 reads as
    // 1.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed forward
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);    // inside the dead zone
    EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-3f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pad->BeginFrame();
    // Real time passes between the two BeginFrame calls, so only the sign of the look movement is
    // checked.
    SDL_Delay(20);
    pad->BeginFrame();
    EXPECT_GT(input.GetAxis("Mouse X"), 0.0f);

    // Hidden controls: the stick still pushed moves nothing, now or when they come back.
    panel->SetActive(false);
    // Read without a frame in between: hiding the controls must let go at once.
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    panel->SetActive(true);
    Frame();
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    // A new position counts again, and is not rescaled for the dead zone: 20000 / 32767 is about
    // 0.61.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -20000);
    EXPECT_NEAR(input.GetAxis("Vertical"), 20000.0f / 32767.0f, 1e-3f);

    // Unplugged: everything it held is let go.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(0);
    // Keeps TearDown from closing and detaching it a second time.
    stick = nullptr;
    Pump();
    EXPECT_EQ(pad->connected(), 0u);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST_F(GamepadTest, ThePadMovesTheFocusAConfirmsBGoesBack) {
    auto* canvas = MakeCanvas("Canvas");
    UiProbe* probe = MakeProbe();
    UIButton* play = MakeButton(canvas, "Play", {0, 100});
    Bind(*play, "UiProbe.Play_btn");
    UIButton* more = MakeButton(canvas, "More", {0, -100});
    Bind(*more, "UiProbe.Down");
    UIButton* back = MakeButton(canvas, "Back", {-500, 300});
    Bind(*back, "UiProbe.Up");
    // B reaches this button through its Escape shortcut, without the focus ever moving to it.
    back->gameObject()->AddComponent<KeyboardShortcut>()->key = "Escape";

    // No direction has been pressed yet, so this taps the button focused at the start, Play.
    Tap(SDL_CONTROLLER_BUTTON_A);
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Tap(SDL_CONTROLLER_BUTTON_A);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);  // a flick up: back to Play
    // A second move up would take the focus off Play and fail the check below.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -31000);  // held there: no second move
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(engine.Service<MenuFocus>().Focused(), play);
    Tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Play", "Down", "Up"}));
}

}  // namespace
