/*
 * Checks which control a screen point reaches and what a press there sets off. The lookup tests
 * query a point, a bound call or a label directly, and the later ones send presses and releases
 * through the UI or click a button from code. Order matters throughout: siblings made later lie on
 * top, and many checks build on the state left by the ones before them, so moving a step changes
 * what the following ones prove. Handler calls are read from a probe's list, which some tests
 * clear between stages.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/UIHitTest.h"

using namespace bw;
using uitest::UiFixture;
using uitest::UiProbe;

// Registers the probe without its namespace, the form that bindings such as "UiProbe.Play_btn" use
// to name it.
BW_REGISTER_COMPONENT_AS(uitest::UiProbe, "UiProbe")

namespace {

// Screen points (top-left, y down) for a canvas at 1280x720: its centre is (640, 360).
constexpr glm::vec2 kCentre{640, 360};

}  // namespace

TEST_F(UiFixture, TopmostIsTheLaterSiblingAndTheHigherCanvas) {
    // Created first but sorted above the main canvas.
    auto* overlay = MakeCanvas("Overlay", 5);
    auto* main = MakeCanvas("Canvas", 0);
    auto* a = MakeButton(main, "A", {0, 0});
    auto* b = MakeButton(main, "B", {20, 0});  // overlaps the right part of A
    auto* c = MakeButton(overlay, "C", {200, 0});

    // The point 30 right of centre lies on both buttons, and B wins because it was created after
    // A. The next point, 45 left, is off B, which is shifted by 20.
    EXPECT_EQ(UIHitTest::ButtonAt(kCentre + glm::vec2(30, 0)), b) << "later sibling on top";
    EXPECT_EQ(UIHitTest::ButtonAt(kCentre + glm::vec2(-45, 0)), a) << "only A there";
    EXPECT_EQ(UIHitTest::ButtonAt({10, 10}), nullptr) << "nothing there";

    MakeButton(overlay, "OverA", {0, 0});
    EXPECT_EQ(UIHitTest::ButtonAt(kCentre)->gameObject()->name, "OverA");
    // The new order counts at the very next lookup, with no frame run in between. At -1 the
    // overlay falls below the main canvas at 0.
    overlay->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(UIHitTest::ButtonAt(kCentre), b) << "the overlay is now below";
    EXPECT_EQ(UIHitTest::ButtonAt(kCentre + glm::vec2(200, 0)), c);

    // Lists everything under the point from front to back, across canvases: B, then A, then the
    // overlay's button. C is not in it, being 200 to the right.
    auto targets = UIHitTest::TargetsAt(kCentre + glm::vec2(30, 0));
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0], b->gameObject());
    EXPECT_EQ(targets[1], a->gameObject());
    EXPECT_EQ(targets[2]->name, "OverA");
}

TEST_F(UiFixture, WhatIsOnTopDecidesEvenWhenItCannotBeUsed) {
    auto* canvas = MakeCanvas("Canvas");
    auto* below = MakeButton(canvas, "Below", {0, 0});
    auto* top = MakeButton(canvas, "Top", {0, 0});
    auto* icon = MakeRect(top->gameObject(), "Icon", {0, 0}, {20, 20})->AddComponent<UIImage>();
    MakeRect(top->gameObject(), "Label", {0, 0}, {100, 50})->AddComponent<UIText>();

    EXPECT_EQ(UIHitTest::ButtonAt(kCentre), top) << "the icon on the button passes the press up";
    UIHit hit = UIHitTest::Pick(kCentre);
    // The label covers this point too and was added after the icon, yet the icon is the target, so
    // the text does not take the hit here. The target is the graphic that was struck, while the
    // button is found from it through its parents.
    EXPECT_EQ(hit.target, icon->gameObject());

    top->interactable = false;
    hit = UIHitTest::Pick(kCentre);
    EXPECT_EQ(hit.button, nullptr) << "a greyed-out button does not let the press through";
    EXPECT_EQ(hit.target, icon->gameObject());

    top->interactable = true;
    // Disabling the button component leaves its object and image active, so the image still takes
    // the hit and no button is found. Deactivating the whole object, as below, removes the image
    // as well.
    top->setEnabled(false);
    EXPECT_EQ(UIHitTest::ButtonAt(kCentre), nullptr) << "its image still covers the one below";

    top->gameObject()->SetActive(false);
    EXPECT_EQ(UIHitTest::ButtonAt(kCentre), below) << "an inactive button is not there at all";

    top->gameObject()->SetActive(true);
    top->setEnabled(true);
    // Stretched anchors with no extra size cover the whole canvas, and being the last sibling puts
    // the panel in front of both buttons.
    auto* panel = MakeRect(canvas, "Panel", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* shade = panel->AddComponent<UIImage>();
    EXPECT_EQ(UIHitTest::ButtonAt(kCentre), nullptr) << "a full-screen image blocks";
    EXPECT_EQ(UIHitTest::Pick(kCentre).target, panel);
    shade->raycastTarget = false;
    EXPECT_EQ(UIHitTest::ButtonAt(kCentre), top) << "unless it lets the pointer through";

    // At zero scale the button and its icon have no area left to hit, although all of them are
    // still active and enabled.
    top->gameObject()->transform().setLocalScale({0, 0, 1});  // shrunk away by an animation
    EXPECT_EQ(UIHitTest::ButtonAt(kCentre), below);
}

TEST_F(UiFixture, FindsButtonsByBoundCallAndByLabel) {
    auto* probe = MakeProbe();
    auto* canvas = MakeCanvas("Canvas");
    auto* play = MakeButton(canvas, "Play", {0, 0});
    ReadField(*play, "onClick",
              Json::parse(R"([{"target": "/Handlers", "call": "UiProbe.Play_btn"}])"));
    UIButton* levels[4];
    for (int i = 0; i < 4; ++i) {
        levels[i] = MakeButton(canvas, "Level" + std::to_string(i), {-300.0f + 150 * i, -200});
        // The loop index goes in as an integer argument, which lets the searches below tell apart
        // four buttons that share one handler.
        Json binding = {{"target", "/Handlers"}, {"call", "UiProbe.Level"}, {"arg", i}};
        ReadField(*levels[i], "onClick", Json::array({binding}));
        auto* label = MakeRect(levels[i]->gameObject(), "Text", {0, 0}, {80, 40});
        label->AddComponent<UIText>()->SetText(std::to_string(i * 10));
    }
    levels[3]->gameObject()->SetActive(false);

    EXPECT_EQ(UIHitTest::FindButtonsByCall("UiProbe.Play_btn"), std::vector<UIButton*>{play});
    // The bindings store integers, so searching with 2.0 shows that 2 and 2.0 match. The 3 belongs
    // to the inactive button and is found only when the last parameter asks for inactive ones.
    Json three = 3, two = 2.0;
    EXPECT_TRUE(UIHitTest::FindButtonsByCall("UiProbe.Level", &three).empty()) << "inactive";
    EXPECT_EQ(UIHitTest::FindButtonsByCall("UiProbe.Level", &three, UIButton::kClick, true),
              std::vector<UIButton*>{levels[3]});
    EXPECT_EQ(UIHitTest::FindButtonsByCall("UiProbe.Level", &two),
              std::vector<UIButton*>{levels[2]})
        << "numbers compare by value";
    EXPECT_EQ(UIHitTest::FindButtonsByCall("UiProbe.Level"),
              (std::vector<UIButton*>{levels[2], levels[1], levels[0]}))
        << "topmost first";
    // These buttons are bound on click only, so searching the pointer-down event finds nothing
    // even though the handler name matches.
    EXPECT_TRUE(
        UIHitTest::FindButtonsByCall("UiProbe.Level", nullptr, UIButton::kPointerDown).empty());

    EXPECT_EQ(UIHitTest::FindButtonsByLabel("10"), std::vector<UIButton*>{levels[1]});
    EXPECT_TRUE(UIHitTest::FindButtonsByLabel("30").empty());
    EXPECT_TRUE(UIHitTest::FindButtonsByLabel("1").empty()) << "whole text only";

    // The single "Level2" at the end shows both that the bound argument reached the handler and
    // that the refused second tap called nothing.
    ASSERT_TRUE(ui.Tap(*levels[2]));
    levels[2]->interactable = false;
    EXPECT_FALSE(ui.Tap(*levels[2]));
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Level2"});
}

TEST_F(UiFixture, PressAndReleaseOnTheSameButtonIsAClick) {
    auto* probe = MakeProbe();
    auto* canvas = MakeCanvas("Canvas");
    auto* run = MakeButton(canvas, "Run", {0, 0});
    ReadField(*run, "onClick",
              Json::parse(R"([{"target": "/Handlers", "call": "UiProbe.Play_btn"}])"));
    ReadField(*run, "onPointerDown",
              Json::parse(R"([{"target": "/Handlers", "call": "UiProbe.Down"}])"));
    ReadField(*run, "onPointerUp",
              Json::parse(R"([{"target": "/Handlers", "call": "UiProbe.Up"}])"));
    auto* other = MakeButton(canvas, "Other", {300, 0});
    int otherClicks = 0;
    other->clickEvent.AddListener([&] { ++otherClicks; });

    ui.PointerDown(kCentre);
    EXPECT_TRUE(run->pressed());
    EXPECT_EQ(ui.pressedButton(), run);
    // A release a little off the press point still counts, since it is on the same button. The
    // handlers run as down, up and then click, so an up handler sees the button before the click
    // does.
    EXPECT_TRUE(ui.PointerUp(kCentre + glm::vec2(10, 5)));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Down", "Up", "Play"}));

    // Released somewhere else: the button is let go, but it is no click, not even on the
    // button under the release.
    probe->calls.clear();
    ui.PointerDown(kCentre);
    // The return value tells whether a click happened. The up handler still runs, which is what
    // lets a hold-to-run control stop when the finger slides off.
    EXPECT_FALSE(ui.PointerUp(kCentre + glm::vec2(300, 0)));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Down", "Up"}));
    EXPECT_EQ(otherClicks, 0);
    EXPECT_FALSE(run->pressed());

    // Two fingers: one holds the run button while the other taps elsewhere.
    probe->calls.clear();
    // Presses are tracked per pointer id, so the tap elsewhere neither releases nor replaces what
    // pointer 0 holds.
    ui.PointerDown(kCentre, 0);
    EXPECT_TRUE(ui.TapAt(kCentre + glm::vec2(300, 0)));
    EXPECT_EQ(otherClicks, 1);
    EXPECT_TRUE(run->pressed());
    // Greyed out while held: the release still arrives, so the held control is let go.
    run->interactable = false;
    // Interactability is checked again at release: no click follows, so "Play" is missing from the
    // calls.
    EXPECT_FALSE(ui.PointerUp(kCentre, 0));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Down", "Up"}));

    // A press that ends up destroying its button must not reach it afterwards.
    run->interactable = true;
    probe->calls.clear();
    ui.PointerDown(kCentre);
    // The release arrives before the next frame, so the held press must already ignore a button
    // that is only just destroyed. Do not use `run` after this point; the remaining steps use
    // `other`.
    Destroy(run->gameObject());
    EXPECT_FALSE(ui.PointerUp(kCentre));
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Down"});
    engine.Frame(1.0 / 60);

    // Losing the window lets every held pointer go without clicking.
    ui.PointerDown(kCentre + glm::vec2(300, 0), 3);
    EXPECT_TRUE(other->pressed());
    // Pointer 3 is let go as well, so cancelling is not limited to the default pointer. The click
    // count stays at 1, left from the earlier tap.
    ui.CancelPointers();
    EXPECT_FALSE(other->pressed());
    EXPECT_EQ(ui.pressedButton(3), nullptr);
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(UiFixture, RemovingListenersKeepsSceneBindings) {
    auto* probe = MakeProbe();
    auto* canvas = MakeCanvas("Canvas");
    auto* button = MakeButton(canvas, "Interact", {0, 0});
    // The throwing binding comes first on purpose: "Play" can be recorded only if the failure is
    // caught per binding and the rest still run.
    ReadField(*button, "onClick", Json::parse(R"([{"target": "/Handlers", "call": "UiProbe.Boom"},
                                                   {"target": "/Handlers", "call": "UiProbe.Play_btn"}])"));
    std::vector<std::string> order;
    button->clickEvent.AddListener([&] {
        order.push_back("first");
        // Removing listeners from inside a listener must not disturb the running click: "second"
        // is still called this time, and neither is called on the next click.
        button->clickEvent.RemoveAllListeners();  // as an approached item does
    });
    button->clickEvent.AddListener([&] { order.push_back("second"); });

    EXPECT_TRUE(button->Click());
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Play"}) << "a throwing binding costs a line";
    EXPECT_EQ(Log::Count("UIButton on /Canvas/Interact: onClick failed: boom", true), 1)
        << Log::Recent().back().text;
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}))
        << "removal during the click changes the next one";
    // The count covers listeners added by code only; the two scene bindings are still there and
    // run on the next click.
    EXPECT_EQ(button->clickEvent.listenerCount(), 0u);

    EXPECT_TRUE(button->Click());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Play", "Play"})) << "bindings stay";
    EXPECT_EQ(order.size(), 2u);

    // A listener owned by a component is dropped with it.
    auto* owner = engine.CreateObject("Task")->AddComponent<UiProbe>();
    // The lambda holds a raw pointer to its owner, so it must never run once the owner is gone.
    // Passing the owner ties the listener to it.
    button->clickEvent.AddListener(owner, [owner] { owner->calls.push_back("mine"); });
    EXPECT_EQ(button->clickEvent.listenerCount(), 1u);
    Destroy(owner->gameObject());
    // The listener is gone right after Destroy, before any frame has run, so a click in the same
    // frame cannot reach it.
    EXPECT_EQ(button->clickEvent.listenerCount(), 0u);
    EXPECT_TRUE(button->Click());
    engine.Frame(1.0 / 60);

    button->interactable = false;
    EXPECT_FALSE(button->Click());
    // Three clicks went through with one "Play" each; the refused one added nothing.
    EXPECT_EQ(probe->calls.size(), 3u);
}
