/*
 * Checks the distance label and the on-screen icon that a TargetDistance component drives, one
 * hand-stepped frame at a time. SetUp builds a camera, a canvas with icon and label, and three
 * plain world objects, then wires them to the component. Each test moves those objects, runs a
 * frame so the component reacts, and reads back the label text or the icon position. Unpinned icon
 * positions are compared with the same camera's projection, so only the edge limits are fixed
 * numbers.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/view/Camera.h"
#include "tests/world/WorldFixture.h"
#include "world/TargetDistance.h"

using worldtest::WorldFixture;

namespace {

// A 1280 x 720 screen, the main camera at the origin looking along +Z, and a 40 x 60 icon.
struct TargetDistanceTest : WorldFixture {
    bw::Camera* cam = nullptr;
    bw::SceneObject* marker = nullptr;
    bw::SceneObject* player = nullptr;
    bw::SceneObject* target = nullptr;
    bw::SceneObject* icon = nullptr;
    bw::UIText* text = nullptr;
    TargetDistance* td = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        auto* camObj = engine.CreateObject("Main Camera");
        camObj->tag = "MainCamera";
        cam = camObj->AddComponent<bw::Camera>();
        auto* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<bw::Canvas>();
        icon = engine.CreateObject("Icon");
        icon->SetParent(canvas, false);
        icon->AddComponent<bw::RectTransform>()->sizeDelta = {40, 60};
        icon->AddComponent<bw::UIImage>();
        auto* label = engine.CreateObject("Distance");
        label->SetParent(canvas, false);
        label->AddComponent<bw::RectTransform>();
        text = label->AddComponent<bw::UIText>();
        player = engine.CreateObject("Teacher");
        target = engine.CreateObject("Target");
        marker = engine.CreateObject("Marker");
        td = marker->AddComponent<TargetDistance>();
        // No frame runs in SetUp, so all four references are in place before the component's first
        // frame.
        td->Player = player;
        td->TargetObject = target;
        td->Icon = icon;
        td->Distance = text;
    }
    // Places the marker, and the teacher on its front (d > 0) or back side.
    glm::vec3 Place(glm::vec3 markerPos, bool teacherInFront) {
        marker->transform().setPosition(markerPos);
        // The marker is never rotated, so its front stays +Z and the sign of this offset alone
        // picks the side.
        player->transform().setPosition(markerPos + glm::vec3(0, 0, teacherInFront ? 5 : -5));
        Frames(1);
        return cam->WorldToScreenPoint(markerPos);
    }
    glm::vec2 IconAt() { return glm::vec2(icon->transform().position()); }
};

TEST_F(TargetDistanceTest, DistanceIsWholeMetresTruncated) {
    struct Case {
        float d;
        const char* text;
    } cases[] = {{12.99f, "12m"}, {0.4f, "0m"}, {0.0f, "0m"}, {7.0f, "7m"}, {250.5f, "250m"}};
    for (const auto& c : cases)
        EXPECT_EQ(TargetDistance::DistanceText(c.d), c.text);
    // 1e30 does not fit a 64-bit integer, so the number shown stops at a fixed cap.
    EXPECT_EQ(TargetDistance::DistanceText(1e30f), "9000000000000000m");  // no overflow

    // The player is still at the origin, so the gap is 12.99.
    target->transform().setPosition({12.99f, 0, 0});
    Frames(1);
    EXPECT_EQ(text->text(), "12m");
    // 12.99 - 12.59 leaves 0.4, which truncates to 0.
    player->transform().setPosition({12.59f, 0, 0});
    Frames(1);
    EXPECT_EQ(text->text(), "0m");
    // One trace entry for each change of text: 12m, then 0m.
    EXPECT_EQ(bw::Trace::Captured("text").size(), 2u);
}

TEST_F(TargetDistanceTest, IconTracksThePointOrIsPinnedToTheEdges) {
    // The whole icon has to stay on screen, so its centre keeps half its size from each edge: 40 /
    // 2 = 20 and 1280 - 20 = 1260, 60 / 2 = 30 and 720 - 30 = 690.
    const float minX = 20, maxX = 1260, minY = 30, maxY = 690;
    // Behind the teacher's side of the marker: the icon follows the projection...
    glm::vec3 p = Place({2, 1, 10}, false);
    // The point must project between the limits, or the checks below could not tell following from
    // pinning.
    ASSERT_GT(p.x, minX);
    ASSERT_LT(p.x, maxX);
    EXPECT_NEAR(IconAt().x, p.x, 1e-3f);
    EXPECT_NEAR(IconAt().y, p.y, 1e-3f);
    EXPECT_EQ(icon->transform().position().z, 0.0f);

    struct Case {
        const char* what;
        glm::vec3 pos;
        bool inFront;
        // A negative value can stand for the projection because all the pinned limits are
        // positive.
        float x, y;  // < 0: the projection itself
    } cases[] = {
        {"in front, projected inside: left edge", {2, 1, 10}, true, minX, -1},
        {"in front, projected right of the screen: right edge", {100, 0, 10}, true, maxX, -1},
        {"in front, projected left of the screen: left edge", {-100, 0, 10}, true, minX, -1},
        {"behind, projected left of the screen", {-100, 0, 10}, false, minX, -1},
        {"behind, projected right of the screen", {100, 0, 10}, false, maxX, -1},
        {"above the screen", {0, 100, 10}, false, -1, maxY},
        {"below the screen", {0, -100, 10}, false, -1, minY},
    };
    for (const auto& c : cases) {
        glm::vec3 proj = Place(c.pos, c.inFront);
        EXPECT_NEAR(IconAt().x, c.x >= 0 ? c.x : proj.x, 1e-3f) << c.what;
        EXPECT_NEAR(IconAt().y, c.y >= 0 ? c.y : proj.y, 1e-3f) << c.what;
    }
}

TEST_F(TargetDistanceTest, WithoutAMainCameraNothingChanges) {
    target->transform().setPosition({5, 0, 0});
    Place({0, 0, 10}, false);  // the teacher at (0, 0, 5): 7.07 from the target
    ASSERT_EQ(text->text(), "7m");
    glm::vec2 at = IconAt();
    bw::Destroy(cam);
    Frames(1);
    // With a camera the label would now read 10m: from (0, 0, 5) the gap is sqrt(81 + 25), about
    // 10.3.
    target->transform().setPosition({9, 0, 0});
    marker->transform().setPosition({50, 0, 10});
    Frames(2);
    EXPECT_EQ(text->text(), "7m");
    EXPECT_EQ(IconAt(), at);
}

}  // namespace
