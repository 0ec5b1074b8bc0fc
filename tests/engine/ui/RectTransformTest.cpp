#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/core/Screen.h"

using namespace bw;
using uitest::UiFixture;

namespace {

void ExpectRect(const UIRect& r, const UIRect& want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 0.01f) << what;
    EXPECT_NEAR(r.y, want.y, 0.01f) << what;
    EXPECT_NEAR(r.width, want.width, 0.01f) << what;
    EXPECT_NEAR(r.height, want.height, 0.01f) << what;
}

struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, pos, size;
    UIRect at720;   // screen pixels at 1280x720
    UIRect at1080;  // screen pixels at 1920x1080 (scale 1.5)
};

}  // namespace

TEST(CanvasScale, MatchesTheScreenToTheReference) {
    struct Case {
        glm::vec2 screen;
        float match;
        float want;
    } cases[] = {
        {{1280, 720}, 0.0f, 1.0f},
        {{1280, 720}, 1.0f, 1.0f},
        {{1920, 1080}, 0.5f, 1.5f},
        {{640, 360}, 0.5f, 0.5f},
        {{2560, 1080}, 0.0f, 2.0f},
        {{2560, 1080}, 1.0f, 1.5f},
        {{2560, 1080}, 0.5f, std::sqrt(3.0f)},
        {{0, 720}, 0.5f, 1.0f},  // no screen yet: no scaling rather than a division by zero
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, {1280, 720}, c.match), c.want, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    EXPECT_EQ(Canvas::ScaleFor({1920, 1080}, {0, 0}, 0.5f), 1.0f);

    // Expanding: the smaller of the two ratios, so the whole reference area fits on screen.
    struct Shape {
        glm::vec2 screen;
        glm::vec2 canvas;
    } shapes[] = {{{1024, 768}, {1280, 960}},
                  {{1440, 900}, {1280, 800}},
                  {{2560, 1080}, {1706.67f, 720}},
                  {{1920, 1080}, {1280, 720}}};
    for (const auto& s : shapes) {
        float k = Canvas::ScaleFor(s.screen, {1280, 720}, 0.5f, bw::ScreenMatchMode::Expand);
        EXPECT_NEAR(s.screen.x / k, s.canvas.x, 0.01f) << s.screen.x << "x" << s.screen.y;
        EXPECT_NEAR(s.screen.y / k, s.canvas.y, 0.01f) << s.screen.x << "x" << s.screen.y;
    }
}

TEST_F(UiFixture, AnchorsPivotAndStretchAtTwoScreenSizes) {
    const LayoutCase cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {10, 20},
         {200, 100},
         {550, 290, 200, 100},
         {825, 435, 300, 150}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {1170, 10, 100, 50},
         {1755, 15, 150, 75}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -40},
         {10, 20, 1260, 680},
         {15, 30, 1890, 1020}},
        {"bottom-left pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {30, 40},
         {60, 60},
         {30, 620, 60, 60},
         {45, 930, 90, 90}},
        {"top bar",
         {0, 1},
         {1, 1},
         {.5f, 1},
         {0, -5},
         {-100, 80},
         {50, 5, 1180, 80},
         {75, 7.5f, 1770, 120}},
    };
    auto* canvas = MakeCanvas("Canvas");
    std::vector<RectTransform*> rts;
    for (const auto& c : cases)
        rts.push_back(MakeRect(canvas, c.name, c.pos, c.size, c.anchorMin, c.anchorMax, c.pivot)
                          ->GetComponent<RectTransform>());
    for (size_t i = 0; i < rts.size(); ++i)
        ExpectRect(rts[i]->screenRect(), cases[i].at720, std::string(cases[i].name) + " @720");

    ui.SetScreenSize({1920, 1080});
    for (size_t i = 0; i < rts.size(); ++i) {
        ExpectRect(rts[i]->screenRect(), cases[i].at1080, std::string(cases[i].name) + " @1080");
        // Canvas units do not change with the screen when its aspect is the reference's.
        UIRect c = rts[i]->canvasRect();
        EXPECT_NEAR(c.width, cases[i].at720.width, 0.01f) << cases[i].name;
        EXPECT_NEAR(c.height, cases[i].at720.height, 0.01f) << cases[i].name;
    }
}

TEST_F(UiFixture, ChildrenLayOutInsideTheirParentFromItsPivotAndScale) {
    auto* canvas = MakeCanvas("Canvas");
    auto* panel = MakeRect(canvas, "Panel", {0, 0}, {400, 200}, {.5f, .5f}, {.5f, .5f}, {0, 0});
    // Pinned to the panel's top-left corner.
    auto* child = MakeRect(panel, "Child", {5, -5}, {20, 20}, {0, 1}, {0, 1}, {0, 1});
    auto* rt = child->GetComponent<RectTransform>();
    ExpectRect(rt->screenRect(), {645, 165, 20, 20}, "inside the panel");

    // A plain object in between passes its parent's rectangle on.
    auto* group = engine.activeScene()->CreateObject("Group", panel);
    auto* deep = MakeRect(group, "Deep", {5, -5}, {20, 20}, {0, 1}, {0, 1}, {0, 1});
    ExpectRect(deep->GetComponent<RectTransform>()->screenRect(), {645, 165, 20, 20}, "via group");

    // Scaling the panel scales everything in it about the panel's pivot (640, 360).
    panel->transform().setLocalScale({2, 2, 1});
    ExpectRect(rt->screenRect(), {650, -30, 40, 40}, "scaled panel");
}

TEST_F(UiFixture, TransformPositionIsThePivotInScreenPixelsAndMovesStick) {
    auto* canvas = MakeCanvas("Canvas");
    auto* icon = MakeRect(canvas, "Icon", {-100, -100}, {100, 100}, {1, 1}, {1, 1});
    auto* rt = icon->GetComponent<RectTransform>();
    rt->Sync();
    glm::vec3 p = icon->transform().position();
    EXPECT_NEAR(p.x, 1180, 1e-3);
    EXPECT_NEAR(p.y, 620, 1e-3);

    // Code places the icon in screen pixels (origin bottom-left, y up) through its transform.
    icon->transform().setPosition({200, 300, 0});
    ExpectRect(rt->screenRect(), {150, 370, 100, 100}, "moved");
    EXPECT_NEAR(rt->anchoredPosition.x, -1080, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition.y, -420, 1e-3);

    // The move is kept against the anchors, so a larger screen scales it with the canvas.
    ui.SetScreenSize({1920, 1080});
    rt->Sync();
    p = icon->transform().position();
    EXPECT_NEAR(p.x, 300, 1e-3);
    EXPECT_NEAR(p.y, 450, 1e-3);

    // A field set by code wins when the transform was not touched.
    rt->anchoredPosition = {-10, -10};
    ExpectRect(rt->screenRect(), {1920 - 15 - 75, 15 - 75, 150, 150}, "field set");
}

TEST_F(UiFixture, PixelAdjustedRectIsInWholeScreenPixels) {
    auto* canvas = MakeCanvas("Canvas");
    auto* img = MakeRect(canvas, "Icon", {0, 0}, {100, 50})->AddComponent<UIImage>();
    UIRect r = img->pixelAdjustedRect();
    ExpectRect(r, {-50, -25, 100, 50}, "reference size");

    ui.SetScreenSize({1920, 1080});
    r = img->pixelAdjustedRect();
    EXPECT_EQ(r.width, 150.0f);
    EXPECT_EQ(r.height, 75.0f);  // 502.5..577.5 rounds to whole pixels 503..578
    EXPECT_EQ(r.x, -75.0f);

    // Not laid out at all: nothing to measure.
    auto* loose = engine.CreateObject("Loose")->AddComponent<UIImage>();
    EXPECT_EQ(loose->pixelAdjustedRect(), UIRect{});
}

TEST_F(UiFixture, ScreenSizeRejectsNonsense) {
    ui.SetScreenSize({0, 720});
    ui.SetScreenSize({NAN, 720});
    ui.SetScreenSize({1e9f, 720});
    EXPECT_EQ(ui.screenSize(), glm::vec2(1280, 720));
    EXPECT_EQ(Log::Count("UI: ignored a screen size of 0 x 720", true), 1);
    EXPECT_EQ(Log::Count("UI: ignored a screen size of 1e+09 x 720", true), 1);
}

// The canvases and the cameras share one screen, whichever side sets it.
TEST_F(UiFixture, TheUiScreenIsTheCamerasScreen) {
    ui.SetScreenSize({1919.6f, 1080});
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    ASSERT_TRUE(Screen::SetResolution(800, 600));
    EXPECT_EQ(ui.screenSize(), glm::vec2(800, 600));
}
