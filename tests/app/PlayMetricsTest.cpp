// What the run figures measure: the teacher hidden from the walking camera by a solid, and
// live controls under an ad view; and, end to end, that no menu screen or panel of a scripted
// walk through the menus puts a control under a banner.
#include <gtest/gtest.h>

#include <string>

#include "app/PlayMetrics.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICovers.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIKeepClear.h"
#include "engine/view/Camera.h"
#include "support/BellwoodRun.h"
#include "tests/world/WorldFixture.h"

namespace {

using worldtest::WorldFixture;

// Checks two run figures, whether a solid hides the teacher from the camera and how often live
// controls or ad views overlap, first on small built scenes and then over a whole played run. The
// fixture tests place colliders or UI by hand, then query PlayMetrics directly or let a live
// instance add up totals as frames pass. The menu tour instead plays a scripted run and reads the
// same summary lines back from its trace events.
struct MetricsTest : WorldFixture {};

TEST_F(MetricsTest, TheTeacherIsHiddenOnlyBySolidsBetweenTheCameraAndHer) {
    Ground();
    auto t = MakeTeacher();
    // Her own shell, as the gameplay teacher has one, on the default layer.
    auto* body = engine.CreateObject("Body");
    body->SetParent(t.obj, false);
    auto* capsule = body->AddComponent<bw::CapsuleCollider>();
    // The centre sits at half the height, so the shell stands from 0 to 1.8 above the body's
    // origin.
    capsule->center = {0, 0.9f, 0};
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    t.cam->tag = "MainCamera";
    t.cam->AddComponent<bw::Camera>();
    t.cam->transform().setLocalPosition({0, 2.2f, -4});
    bw::Physics::SyncTransforms();
    EXPECT_FALSE(PlayMetrics::TeacherHidden()) << "in plain view; her own body is no cover";

    struct Case {
        const char* what;
        const char* layer;
        bool trigger;
        bool hides;
    } cases[] = {{"a wall", "Wall", false, true},
                 {"a door leaf", "Default", false, true},
                 {"a door's trigger volume", "Default", true, false}};
    // Each box spans y 0 to 3 at z -2, in front of the camera at z -4, so only its layer and
    // trigger flag differ between cases.
    for (const auto& c : cases) {
        bw::SceneObject* wall = Box(c.what, {0, 1.5f, -2}, {3, 3, 0.2f}, c.layer);
        wall->GetComponent<bw::BoxCollider>()->isTrigger = c.trigger;
        bw::Physics::SyncTransforms();
        EXPECT_EQ(PlayMetrics::TeacherHidden(), c.hides) << c.what;
        // The box has to be gone before the next case. The trigger case expects a clear view, and
        // a door leaf left standing would still hide her.
        bw::Destroy(wall);
        Frames(1);
        bw::Physics::SyncTransforms();
    }
}

TEST_F(MetricsTest, OnlyLiveControlsUnderAnAdCountAndKeepingClearEndsTheOverlap) {
    std::vector<bw::UIRect> ads{{830, 345, 450, 375}};
    // The lambda holds `ads` by reference, so later edits to the vector move the ad views without
    // setting a new source.
    engine.Service<bw::UICovers>().SetSource([&ads](glm::vec2) { return ads; });
    auto* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<bw::Canvas>();
    auto button = [&](const char* name, glm::vec2 pos) {
        auto* o = engine.activeScene()->CreateObject(name, canvas);
        auto* rt = o->AddComponent<bw::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = {200, 90};
        o->AddComponent<bw::UIImage>();
        return o->AddComponent<bw::UIButton>();
    };
    // Measured from the centre of a 1280 by 720 view, Stay covers x 940 to 1140 and y 515 to 605,
    // inside the ad's 830 to 1280 by 345 to 720. Disabled and Hidden lie over the ad too, so only
    // their state keeps them out of the list, while Elsewhere is left out by position.
    bw::UIButton* stay = button("Stay", {400, -200});
    bw::UIButton* off = button("Disabled", {400, -100});
    off->interactable = false;
    button("Hidden", {300, -250})->gameObject()->SetActive(false);
    button("Elsewhere", {-400, 200});
    Frames(1);
    EXPECT_EQ(PlayMetrics::ControlsUnderAds(), std::vector<std::string>{"/Canvas/Stay"});

    // Counting begins here, so the earlier frame adds nothing. The totals only accumulate: once
    // Stay keeps clear, three more frames leave overlapFrames at 3.
    PlayMetrics metrics(engine);
    Frames(3);
    EXPECT_EQ(metrics.figures().overlapFrames, 3);
    stay->gameObject()->AddComponent<bw::UIKeepClear>();
    Frames(3);
    EXPECT_EQ(metrics.figures().overlapFrames, 3);
    EXPECT_TRUE(PlayMetrics::ControlsUnderAds().empty());
    ASSERT_EQ(metrics.Lines().size(), 3u);
    EXPECT_EQ(metrics.Lines()[1], "ads: 3 overlaps with live controls in 3 frames (/Canvas/Stay)");
    EXPECT_EQ(metrics.Lines()[2], "ad views: one over another in 0 frames");
    // A second view lying on the first counts as well; one that only touches it does not.
    ads.push_back({830, 720 - 75, 480, 75});
    // The strip covers y 645 to 720, within the first view, so both frames count. Moved to x 350
    // it ends at 830, exactly where the first view begins, and the third frame leaves the total at
    // 2.
    Frames(2);
    ads.back().x = 830 - 480;
    Frames(1);
    EXPECT_EQ(metrics.Lines()[2], "ad views: one over another in 2 frames");
}

// Every menu screen and panel a player can open, with the banners the shipped settings show.
constexpr const char* kMenuTour = R"({"steps": [
  {"at": 10.5, "tap": "MainMenuHandler.SettingsOpenPenel"},
  {"at": 11.5, "tap": "MainMenuHandler.SettingsClosePenel"},
  {"at": 12.0, "tap": "MainMenuHandler.InfoPanelOpen"},
  {"at": 13.0, "tap": "MainMenuHandler.InfoPanelclose"},
  {"at": 13.5, "tap": "MainMenuHandler.ExitOpenPenel"},
  {"at": 14.5, "tap": "MainMenuHandler.ExtiClosePenel"},
  {"at": 15.0, "tap": "MainMenuHandler.Play_btn"},
  {"at": 20.0, "tap": "ModeSelectionHandler.SelectMode", "arg": 0},
  {"at": 25.0, "tap": "TeacherSelectionHandler.Next"},
  {"at": 25.5, "tap": "TeacherSelectionHandler.Unlock1"},
  {"at": 26.5, "tap_label": "OK"},
  {"at": 27.0, "tap": "TeacherSelectionHandler.Previous"},
  {"at": 27.5, "tap": "TeacherSelectionHandler.Selected"},
  {"at": 32.5, "tap": "LevelSelectionHandler.Selected"},
  {"at": 37.0, "tap": "UIManager.ControlsActive"},
  {"at": 38.0, "tap": "UIManager.Pause_btn"},
  {"at": 39.5, "tap": "UIManager.Resume_btn"}
]})";

TEST(MenuTourTest, NoControlIsEverUnderABanner) {
    testsupport::RunDir dir;
    // The run lasts 41 s so that the last tap, at 39.5, still falls inside it.
    testsupport::Played run =
        dir.Play(41, {"--script", dir.Write("tour.json", kMenuTour)}, {}, {"log", "error"});
    EXPECT_TRUE(run.Clean()) << run.Summary();
    std::string figure, stacked;
    for (const auto& e : run.events) {
        std::string text = e.value("text", "");
        // A tap that finds no button would leave its screen unvisited, and a zero overlap figure
        // would then prove nothing about it.
        if (e.value("ev", "") == "error" && text.find("no button") != std::string::npos)
            ADD_FAILURE() << text;
        // The last matching line wins. If none is printed the string stays empty and the
        // comparison below fails.
        if (text.rfind("ads: ", 0) == 0) figure = text;
        if (text.rfind("ad views: ", 0) == 0) stacked = text;
    }
    EXPECT_EQ(figure, "ads: 0 overlaps with live controls in 0 frames");
    // The settings and info panels want both banners at once.
    EXPECT_EQ(stacked, "ad views: one over another in 0 frames");
}

}  // namespace
