// The window's input routing, the touch controls, fills, text layout and character poses: all
// of it runs without a GL context.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimationController.h"
#include "engine/anim/CharacterAnimator.h"
#include "engine/gl/Font.h"
#include "engine/gl/ImageGeometry.h"
#include "engine/gl/TextLayout.h"
#include "engine/gl/UIRenderer.h"
#include "engine/input/DesktopKeys.h"
#include "engine/input/InputService.h"
#include "engine/input/MenuFocus.h"
#include "engine/input/PointerRouter.h"
#include "engine/ui/UiFixture.h"
#include "engine/view/KeyboardShortcut.h"
#include "engine/view/SkinnedMeshRenderer.h"
#include "engine/view/TouchLookArea.h"
#include "engine/view/VirtualJoystick.h"
#include "engine/view/VirtualKey.h"

using namespace bw;
using uitest::UiProbe;

BW_REGISTER_COMPONENT_AS(uitest::UiProbe, "UiProbe")

namespace {

struct ControlsFixture : uitest::UiFixture {
    InputService& input = engine.Service<InputService>();
    PointerRouter router;

    // A call binding of the probe's method, as a scene file writes it.
    void Bind(UIButton& b, const char* list, const char* method) {
        ReadField(b, list, Json::array({{{"target", "/Handlers"}, {"call", method}}}));
    }
    void Frame() { engine.Frame(1.0 / 60.0); }
    // An on-screen stick in its own panel, bottom left: centre (200, 520) on screen.
    SceneObject* MakeStickPanel(SceneObject* canvas) {
        auto* panel = MakeRect(canvas, "Controls", {0, 0}, {0, 0}, {0, 0}, {1, 1});
        auto* stickObj = MakeRect(panel, "Stick", {200, 200}, {240, 240}, {0, 0}, {0, 0});
        stickObj->AddComponent<UIImage>();
        stickObj->AddComponent<VirtualJoystick>();
        return panel;
    }
};

TEST(VirtualJoystickTest, MapsPointerOffsetsToAxes) {
    struct Case {
        glm::vec2 offset;  // pixels, y down
        glm::vec2 axes;    // x right, y up
    } cases[] = {
        {{0, 0}, {0, 0}},          {{50, 0}, {0.5f, 0}},
        {{-50, 0}, {-0.5f, 0}},    {{0, -100}, {0, 1}},
        {{0, 100}, {0, -1}},       {{300, 0}, {1, 0}},
        {{60, 80}, {0.6f, -0.8f}}, {{100, -100}, {0.7071f, 0.7071f}},
        {{5, 0}, {0, 0}},  // inside the dead zone
    };
    for (const auto& c : cases) {
        glm::vec2 v = VirtualJoystick::AxesFor(c.offset, 100.0f, 0.08f);
        EXPECT_NEAR(v.x, c.axes.x, 1e-3f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(v.y, c.axes.y, 1e-3f) << c.offset.x << "," << c.offset.y;
    }
    EXPECT_EQ(VirtualJoystick::AxesFor({10, 10}, 0.0f, 0.0f), glm::vec2(0.0f));
    EXPECT_EQ(VirtualJoystick::AxesFor({NAN, 10}, 100.0f, 0.0f), glm::vec2(0.0f));
}

TEST_F(ControlsFixture, TheStickFeedsTheMoveAxesAndLetsGoWhenHidden) {
    auto* canvas = MakeCanvas("Canvas");
    auto* panel = MakeRect(canvas, "Controls", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    // Bottom left: centre at (200, 720 - 200) on screen, 240 wide, so full tilt at 120 px.
    auto* stickObj = MakeRect(panel, "Stick", {200, 200}, {240, 240}, {0, 0}, {0, 0});
    stickObj->AddComponent<UIImage>();
    auto* knob = MakeRect(stickObj, "Knob", {0, 0}, {100, 100});
    knob->AddComponent<UIImage>();
    auto* stick = stickObj->AddComponent<VirtualJoystick>();
    stick->knob = knob->GetComponent<RectTransform>();
    const glm::vec2 centre(200, 520);

    router.Down(1, centre + glm::vec2(60, 0));
    EXPECT_EQ(router.TargetOf(1), PointerRouter::Target::Joystick);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Vertical"), 0.0f, 1e-4f);

    // Dragged far past the rim, straight up: full forward, knob at the rim.
    router.Move(1, centre + glm::vec2(0, -400));
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.0f, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-4f);
    EXPECT_NEAR(knob->GetComponent<RectTransform>()->anchoredPosition.y, 120.0f, 1e-3f);

    // The keyboard at the same time: the stronger source wins, each lets go on its own.
    input.SetAxis("Horizontal", -1.0f, DesktopKeys::kSource);
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
    input.SetAxis("Horizontal", 0.0f, DesktopKeys::kSource);

    router.Up(1, centre);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(knob->GetComponent<RectTransform>()->anchoredPosition, glm::vec2(0.0f));

    // Held when the game hides the controls: the teacher must not walk on by herself.
    router.Down(2, centre + glm::vec2(-120, 0));
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
    panel->SetActive(false);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    router.Up(2, centre);
}

TEST_F(ControlsFixture, PressesGoToButtonsFirstThenTheLookAreaThenMouseLook) {
    auto* canvas = MakeCanvas("Canvas");
    // The right half looks around; a run button sits on it.
    auto* area = MakeRect(canvas, "Look", {0, 0}, {0, 0}, {0.5f, 0}, {1, 1});
    area->AddComponent<UIImage>()->SetColor({1, 1, 1, 0});
    area->AddComponent<TouchLookArea>();
    UIButton* run = MakeButton(area, "Run", {200, -200});  // screen centre (1160, 560)
    UiProbe* probe = MakeProbe();
    Bind(*run, "onPointerDown", "UiProbe.Down");
    Bind(*run, "onPointerUp", "UiProbe.Up");

    router.Down(1, {1160, 560});
    EXPECT_EQ(router.TargetOf(1), PointerRouter::Target::UI);
    router.Down(2, {900, 300});
    EXPECT_EQ(router.TargetOf(2), PointerRouter::Target::Look);
    router.Move(2, {930, 290});
    router.Move(2, {936, 300});
    router.BeginFrame();
    EXPECT_NEAR(input.GetAxis("Mouse X"), 3.6f, 1e-4f) << "36 px at 0.1 per px of a 720 screen";
    EXPECT_NEAR(input.GetAxis("Mouse Y"), 0.0f, 1e-4f);
    router.BeginFrame();
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f) << "no movement this frame";
    router.Up(2, {936, 300});
    router.Up(1, {1160, 560});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Down", "Up"}));

    // The mouse over empty space on the left drags the view; a finger there does nothing.
    router.Down(PointerRouter::kMouse, {100, 100});
    EXPECT_EQ(router.TargetOf(PointerRouter::kMouse), PointerRouter::Target::MouseLook);
    router.Move(PointerRouter::kMouse, {110, 80});
    router.BeginFrame();
    EXPECT_NEAR(input.GetAxis("Mouse X"), 1.0f, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Mouse Y"), 2.0f, 1e-4f) << "moving up is positive";
    router.Up(PointerRouter::kMouse, {110, 80});
    router.BeginFrame();
    EXPECT_EQ(input.GetAxis("Mouse Y"), 0.0f);
    router.Down(3, {100, 100});
    EXPECT_EQ(router.TargetOf(3), PointerRouter::Target::None);

    // An overlay above the game takes presses before anything else.
    router.SetOverlay([](glm::vec2 p) { return p.y < 50.0f; });
    router.Down(4, {1160, 20});
    EXPECT_EQ(router.TargetOf(4), PointerRouter::Target::Overlay);
}

TEST_F(ControlsFixture, KeysMoveJumpAndUseTheVisibleShortcutButton) {
    auto* canvas = MakeCanvas("Canvas");
    UiProbe* probe = MakeProbe();
    SceneObject* controls = MakeStickPanel(canvas);
    UIButton* pause = MakeButton(canvas, "Pause", {-500, 300});
    Bind(*pause, "onClick", "UiProbe.Play_btn");
    pause->gameObject()->AddComponent<KeyboardShortcut>()->key = "Escape";
    // A back button hidden under a panel: Escape must not reach it.
    UIButton* back = MakeButton(canvas, "Back", {0, 0});
    Bind(*back, "onClick", "UiProbe.Boom");
    back->gameObject()->AddComponent<KeyboardShortcut>()->key = "Escape";
    MakeRect(canvas, "Panel", {0, 0}, {400, 300})->AddComponent<UIImage>();
    UIButton* run = MakeButton(canvas, "Run", {500, -300});
    Bind(*run, "onPointerDown", "UiProbe.Down");
    Bind(*run, "onPointerUp", "UiProbe.Up");
    auto* shift = run->gameObject()->AddComponent<KeyboardShortcut>();
    shift->key = "Shift";
    shift->hold = true;

    DesktopKeys keys;
    EXPECT_EQ(DesktopKeys::ShortcutButton("Escape"), pause);
    keys.KeyDown("Escape");
    keys.KeyUp("Escape");
    keys.KeyDown("Shift");
    EXPECT_TRUE(run->pressed());
    keys.KeyUp("Shift");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Play", "Down", "Up"}));
    EXPECT_FALSE(bw::Log::Contains("boom", true));

    Frame();
    keys.KeyDown("W");
    keys.KeyDown("Left");
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
    keys.KeyDown("Space");
    Frame();
    EXPECT_TRUE(input.GetKeyDown("Space"));

    // The game hides the on-screen controls: at once, held keys let go and count no more,
    // and a press meanwhile is ignored, as a finger on the stick would be.
    controls->SetActive(false);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    Frame();
    EXPECT_TRUE(input.GetKeyUp("Space"));
    keys.KeyUp("Space");
    keys.KeyDown("Space");
    keys.KeyDown("D");
    input.SetAxis("Vertical", 1.0f, InputService::kScript);
    Frame();
    EXPECT_FALSE(input.GetKey("Space"));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    // Shown again: keys still held from before stay let go; a fresh press walks.
    controls->SetActive(true);
    Frame();
    keys.KeyDown("S");
    EXPECT_EQ(input.GetAxis("Vertical"), -1.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);

    keys.ReleaseAll();
    Frame();
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

// Without a reachable stick the keys play the menus: focus among the top panel's uncovered
// buttons in reading order, Enter's button first, arrows and Tab move it, Enter or Space taps.
TEST_F(ControlsFixture, KeysMoveTheFocusOverTheTopPanelAndTapIt) {
    auto* canvas = MakeCanvas("Canvas");
    UiProbe* probe = MakeProbe();
    auto* menu = MakeRect(canvas, "Menu", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    UIButton* play = MakeButton(menu, "Play", {0, 100});
    Bind(*play, "onClick", "UiProbe.Play_btn");
    UIButton* left = MakeButton(menu, "Left", {-300, -100});
    Bind(*left, "onClick", "UiProbe.Down");
    UIButton* right = MakeButton(menu, "Right", {300, -100});
    Bind(*right, "onClick", "UiProbe.Up");
    UIButton* exit = MakeButton(menu, "Exit", {500, 300});
    Bind(*exit, "onClick", "UiProbe.Boom");
    exit->gameObject()->AddComponent<KeyboardShortcut>()->key = "Escape";
    SceneObject* stickPanel = MakeStickPanel(canvas);
    stickPanel->SetActive(false);

    auto& focus = engine.Service<MenuFocus>();
    EXPECT_TRUE(focus.Active());
    EXPECT_EQ(focus.Buttons(), (std::vector<UIButton*>{exit, play, left, right}));
    EXPECT_EQ(focus.Focused(), play) << "Escape's button is not a fresh focus";
    EXPECT_EQ(focus.Shown(), nullptr) << "no ring before a key is used";

    DesktopKeys keys;
    keys.KeyDown("Down");
    EXPECT_EQ(focus.Shown(), left);
    keys.KeyUp("Down");
    keys.KeyDown("Right");
    EXPECT_EQ(focus.Focused(), right);
    keys.KeyDown("Enter");
    keys.KeyDown("Tab");  // wraps to the first in reading order
    EXPECT_EQ(focus.Focused(), exit);
    keys.KeyDown("Shift");
    keys.KeyUp("Tab");
    keys.KeyDown("Tab");
    EXPECT_EQ(focus.Focused(), right);
    keys.ReleaseAll();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f) << "arrows that moved the focus walk nowhere";

    // A panel over the menu takes the focus; a button under it is out of reach.
    auto* dialog = MakeRect(canvas, "Dialog", {0, 0}, {600, 400});
    dialog->AddComponent<UIImage>();
    UIButton* ok = MakeButton(dialog, "Ok", {0, -100});
    Bind(*ok, "onClick", "UiProbe.Play_btn");
    ok->gameObject()->AddComponent<KeyboardShortcut>()->key = "Enter";
    EXPECT_EQ(focus.Buttons(), (std::vector<UIButton*>{ok}));
    keys.KeyDown("Space");
    keys.KeyUp("Space");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Up", "Play"}));

    // The stick shown and reachable: the keys play the game again, with no ring.
    dialog->SetActive(false);
    stickPanel->SetActive(true);
    EXPECT_FALSE(focus.Active());
    EXPECT_EQ(focus.Shown(), nullptr);
    Frame();
    keys.KeyDown("Right");
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
    EXPECT_FALSE(bw::Log::Contains("boom", true));
}

TEST_F(ControlsFixture, TheJumpButtonHoldsItsKeyWhilePressed) {
    auto* canvas = MakeCanvas("Canvas");
    UIButton* jump = MakeButton(canvas, "Jump", {500, -150});  // screen centre (1140, 510)
    jump->gameObject()->AddComponent<VirtualKey>();
    Frame();  // Awake has run when the scene was built; the frame settles the input
    router.Down(1, {1140, 510});
    Frame();
    EXPECT_TRUE(input.GetKeyDown("Space"));
    Frame();
    EXPECT_TRUE(input.GetKey("Space"));
    router.Up(1, {1140, 510});
    Frame();
    EXPECT_TRUE(input.GetKeyUp("Space"));
}

TEST(ImageGeometryTest, FilledOutlinesCoverTheRightPart) {
    const glm::vec2 lo(0, 0), hi(200, 100), c(100, 50);
    auto h = ImageGeometry::FillOutline(lo, hi, FillMethod::Horizontal, 0, 0.25f, true);
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[1].x, 50.0f);
    auto right = ImageGeometry::FillOutline(lo, hi, FillMethod::Horizontal, 1, 0.25f, true);
    EXPECT_EQ(right[0].x, 150.0f) << "origin 1 fills from the right";
    EXPECT_TRUE(ImageGeometry::FillOutline(lo, hi, FillMethod::Radial360, 0, 0.0f, true).empty());

    struct Case {
        int origin;
        float amount;
        bool clockwise;
        glm::vec2 inside, outside;
    } cases[] = {
        {2, 0.25f, true, {150, 90}, {50, 90}},   // from the top, clockwise: upper right
        {2, 0.25f, false, {50, 90}, {150, 90}},  // from the top, the other way: upper left
        {0, 0.5f, true, {20, 50}, {180, 50}},    // from the bottom clockwise, half: left half
        {1, 0.75f, true, {150, 10}, {150, 90}},  // from the right clockwise: all but upper right
    };
    // Inside a fan from the centre: the point's direction lies between two consecutive rays.
    auto covered = [&](const std::vector<glm::vec2>& fan, glm::vec2 p) {
        for (size_t i = 1; i + 1 < fan.size(); ++i) {
            glm::vec2 a = fan[i] - c, b = fan[i + 1] - c, d = p - c;
            float ab = a.x * b.y - a.y * b.x, ad = a.x * d.y - a.y * d.x,
                  db = d.x * b.y - d.y * b.x;
            if ((ab >= 0 && ad >= 0 && db >= 0) || (ab <= 0 && ad <= 0 && db <= 0)) return true;
        }
        return false;
    };
    for (const auto& k : cases) {
        auto fan = ImageGeometry::FillOutline(lo, hi, FillMethod::Radial360, k.origin, k.amount,
                                              k.clockwise);
        ASSERT_GE(fan.size(), 3u);
        EXPECT_EQ(fan[0], c);
        EXPECT_TRUE(covered(fan, k.inside)) << k.origin << " " << k.amount;
        EXPECT_FALSE(covered(fan, k.outside)) << k.origin << " " << k.amount;
        for (const auto& p : fan) {
            EXPECT_GE(p.x, -1e-3f);
            EXPECT_LE(p.x, 200.001f);
            EXPECT_GE(p.y, -1e-3f);
            EXPECT_LE(p.y, 100.001f);
        }
    }
}

TEST(TextLayoutTest, WrapsWordsAndAlignsLines) {
    std::string error;
    auto font = Font::Load(UIRenderer::kRegularFont, error);
    if (!font) GTEST_SKIP() << error;
    const float px = 20.0f;
    float oneTwo = 0.0f;
    auto measure = [&](const std::string& s) {
        auto cps = TextLayout::Decode(s);
        float w = 0.0f;
        for (size_t i = 0; i < cps.size(); ++i)
            w += font->Advance(cps[i], px) + (i ? font->Kerning(cps[i - 1], cps[i], px) : 0.0f);
        return w;
    };
    oneTwo = measure("one two");
    float box = oneTwo + 5.0f;  // "one two" fits, "one two three" does not
    auto t = TextLayout::Build(*font, px, "one two three", box, 200.0f, TextAnchor::UpperCenter);
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0].glyphCount, 6u) << "spaces take no glyph";
    EXPECT_NEAR(t.lines[0].width, oneTwo, 0.01f);
    EXPECT_NEAR(t.lines[0].x, (box - oneTwo) * 0.5f, 0.01f);
    EXPECT_NEAR(t.lines[1].width, measure("three"), 0.01f);
    EXPECT_NEAR(t.lines[1].baseline - t.lines[0].baseline, t.lineHeight, 0.01f);

    auto lower = TextLayout::Build(*font, px, "a\nb", 100.0f, 200.0f, TextAnchor::LowerRight);
    ASSERT_EQ(lower.lines.size(), 2u);
    EXPECT_NEAR(lower.lines[1].baseline + (lower.lineHeight - font->ascent(px)) * 0.5f, 200.0f,
                font->descent(px) + 1.0f);
    EXPECT_NEAR(lower.lines[1].x + lower.lines[1].width, 100.0f, 0.01f);

    // A word wider than the box breaks between letters instead of running out of it.
    auto narrow = TextLayout::Build(*font, px, "mmmmmmmm", measure("mmm") + 1.0f, 100.0f,
                                    TextAnchor::UpperLeft);
    EXPECT_EQ(narrow.lines.size(), 3u);
    for (const auto& l : narrow.lines)
        EXPECT_LE(l.width, measure("mmm") + 1.0f);

    EXPECT_EQ(TextLayout::Decode("\xc3\xa9\xff"
                                 "a\xe2\x82"),
              (std::vector<uint32_t>{0xE9, 0xFFFD, 'a', 0xFFFD, 0xFFFD}));
}

TEST_F(ControlsFixture, BodiesShowTheMoveOfTheLatestFlagOrTrigger) {
    auto* obj = engine.CreateObject("Teacher");
    auto* anim = obj->AddComponent<AnimationController>();
    auto* body = obj->AddComponent<SkinnedMeshRenderer>();
    body->motions = {{"Run", "", Motion::Run, 0.0f},
                     {"Walk", "", Motion::Walk, 0.0f},
                     {"", "isJumping", Motion::Jump, 0.8f},
                     {"", "Idle", Motion::Idle, 0.0f}};
    CharacterAnimator animator;
    animator.Update(*body, 0.0);
    EXPECT_EQ(animator.CurrentMotion(*body), Motion::Idle);
    anim->SetBool("Walk", true);
    animator.Update(*body, 1.0);
    EXPECT_EQ(animator.CurrentMotion(*body), Motion::Walk);
    anim->SetBool("Run", true);  // as the run button does while walking
    animator.Update(*body, 1.2);
    EXPECT_EQ(animator.CurrentMotion(*body), Motion::Run);
    anim->SetTrigger("isJumping");
    animator.Update(*body, 1.5);
    EXPECT_EQ(animator.CurrentMotion(*body), Motion::Jump);
    animator.Update(*body, 2.2);
    EXPECT_EQ(animator.CurrentMotion(*body), Motion::Jump);
    animator.Update(*body, 2.4);
    EXPECT_EQ(animator.CurrentMotion(*body), Motion::Run) << "the jump lasted its 0.8 s";
    anim->SetBool("Run", false);
    anim->SetBool("Walk", false);
    anim->SetTrigger("Idle");
    animator.Update(*body, 3.0);
    EXPECT_EQ(animator.CurrentMotion(*body), Motion::Idle);
    anim->SetBool("Walk", true);
    animator.Update(*body, 4.0);
    EXPECT_EQ(animator.CurrentMotion(*body), Motion::Walk) << "a newer flag takes over";

    // A new move blends in from the pose last shown instead of jumping to its own.
    BodyPose shown = animator.Update(*body, 4.05);
    anim->SetBool("Walk", false);
    BodyPose start = animator.Update(*body, 4.1);
    EXPECT_NEAR(start[BodyBone::UpperLegL].x, shown[BodyBone::UpperLegL].x, 1e-4f);
    double later = 4.1 + CharacterAnimator::kBlendTime + 0.01;
    BodyPose settled = animator.Update(*body, later);
    // The Idle trigger fired at 3 still holds: its move runs from then.
    BodyPose idle = CharacterAnimator::PoseOf(Motion::Idle, later - 3.0, 0.0);
    EXPECT_NEAR(settled[BodyBone::UpperArmL].z, idle[BodyBone::UpperArmL].z, 1e-4f);
    EXPECT_NEAR(settled[BodyBone::UpperLegL].x, 0.0f, 1e-4f);
}

TEST(SkinnedMeshRendererTest, TheDressSlotChangesOnlyThisBody) {
    Engine engine;
    Log::SetEcho(false);
    auto* a = engine.CreateObject("A")->AddComponent<SkinnedMeshRenderer>();
    auto* b = engine.CreateObject("B")->AddComponent<SkinnedMeshRenderer>();
    a->materials.resize(4);
    b->materials = a->materials;
    auto dress = Sprite::FromPixels("dress", 1, 1, {255, 0, 0, 255});
    EXPECT_TRUE(a->SetMainTexture(3, dress));
    EXPECT_EQ(a->material(3)->mainTexture, dress);
    EXPECT_EQ(b->material(3)->mainTexture, nullptr);
    EXPECT_FALSE(a->SetMainTexture(4, dress));
    EXPECT_TRUE(Log::Contains("SkinnedMeshRenderer /A: no material slot 4", true));

    // A one-piece dress: top and bottom share the slot, so one texture dresses both.
    BodySlots slots;
    slots.top = slots.bottom = 3;
    int dressed = 0;
    for (const auto& p : SkinnedMeshRenderer::StandardParts(slots, HairStyle::Long, true))
        if (p.material == 3) ++dressed;
    EXPECT_GE(dressed, 5) << "torso, sleeves, pelvis and skirt";
}

}  // namespace
