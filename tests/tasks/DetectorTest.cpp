#include <gtest/gtest.h>

#include "tasks/Burger.h"
#include "tasks/Iclickable.h"
#include "tasks/TaskFixture.h"

using tasktest::TaskFixture;

namespace {

// An interactable that writes what is done to it.
struct Probe : bw::Component, Iclickable {
    void OnClick() override { bw::Log::Info("approach " + gameObject()->name); }
    void Disable() override { bw::Log::Info("leave " + gameObject()->name); }
};

struct DetectorTest : TaskFixture {
    bw::SceneObject* wall = nullptr;
    bw::SceneObject* probe = nullptr;
    void SetUp() override {
        TaskFixture::SetUp();
        levels = {gameplaytest::LevelSetup{.script = "CheckpointLog"}};
        content = [this](bw::Scene& s) {
            wall = Touchable(s, "Wall", TasksOf(s));
            probe = Touchable(s, "Probe", TasksOf(s));
            probe->AddComponent<Probe>();
        };
        Play(0);
        ui->ControllerPanel->SetActive(true);
        bw::Log::ClearRecent();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& l : bw::Log::Recent())
            out.push_back((l.error ? "E " : "") + l.text);
        return out;
    }
};

using Said = std::vector<std::string>;

// Whatever the teacher touches clears the interact button's handlers (leaving the button as
// it was); only an interactable hides the controls and is approached.
TEST_F(DetectorTest, EveryContactClearsTheButtonAndOnlyInteractablesAreApproached) {
    int taps = 0;
    InteractButton().clickEvent.AddListener([&] { ++taps; });
    ui->InteractBtn->SetActive(true);
    Enter(wall);
    EXPECT_EQ(InteractButton().clickEvent.listenerCount(), 0u);
    EXPECT_TRUE(Shown("/Canvas/InteractBtn"));
    EXPECT_TRUE(Shown("/Canvas/ControllerPanel"));
    InteractButton().Click();
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(Lines(), (Said{"Wall"}));

    Enter(probe);
    EXPECT_FALSE(Shown("/Canvas/ControllerPanel"));
    EXPECT_EQ(Lines(), (Said{"Wall", "Probe", "approach Probe"}));

    // Leaving: "Exit" and the leave for an interactable, nothing for anything else.
    Leave(wall);
    Leave(probe);
    EXPECT_EQ(Lines(), (Said{"Wall", "Probe", "approach Probe", "E Exit", "leave Probe"}));
}

// The finish point counts on every entry; an interactable finish point is approached first.
TEST_F(DetectorTest, TheFinishPointCountsOnItsFirstEntryOnly) {
    bw::SceneObject* finish = Obj("/Level0/Finish");
    Enter(finish);
    Enter(finish);
    EXPECT_EQ(Lines(), (Said{"Finish", "checkpoint 1", "Finish"}));
    EXPECT_TRUE(Shown("/Canvas/ControllerPanel"));

    finish->AddComponent<Probe>();
    bw::Log::ClearRecent();
    Enter(finish);
    EXPECT_EQ(Lines(), (Said{"Finish", "approach Finish"}));
}

// After an approach the button answers only the object just approached.
TEST_F(DetectorTest, TheButtonCarriesOnlyTheLastApproachedItemsHandler) {
    content = [this](bw::Scene& s) {
        for (const char* name : {"Apple", "Pear"}) {
            auto* food = Item<Burger>(s, name);
            food->BurgerObj = Carried(s, std::string(name) + "Food");
            food->hand = HandOf(s);
        }
    };
    Play(0);
    InteractButton().clickEvent.AddListener([] { bw::Log::Info("stale handler"); });
    Enter(Obj("/Level0/Tasks/Apple"));
    EXPECT_EQ(InteractButton().clickEvent.listenerCount(), 1u);
    Enter(Obj("/Level0/Tasks/Pear"));
    EXPECT_EQ(InteractButton().clickEvent.listenerCount(), 1u);
    bw::Log::ClearRecent();
    InteractButton().Click();
    EXPECT_EQ(Lines(), (Said{"checkpoint 1"}));
    EXPECT_NE(engine.Find("/Player/Hand/PearFood"), nullptr);
    EXPECT_NE(engine.Find("/Level0/Tasks/AppleFood"), nullptr);
}

}  // namespace
