/*
 * Drives the main menu and mode selection handlers on small scenes built in code. A fixture first
 * runs the shared MenuFixture setup, then hands Scene a builder that creates the handler and the
 * objects its fields point at. The builder also sets the fixture's handler pointer, so a test
 * opens the scene before touching it. Tests then call the handler's button methods directly and
 * look at panels, request flags, sounds and volumes. A scene change is requested first and carried
 * out by the next engine frame, which is why Frame stands before the LastOpened checks.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/ui/UISlider.h"
#include "game/MainMenuHandler.h"
#include "game/MenuFixture.h"
#include "game/ModeSelectionHandler.h"

using gametest::MenuFixture;

namespace {

struct MainMenuTest : MenuFixture {
    MainMenuHandler* menu = nullptr;
    void SetUp() override {
        MenuFixture::SetUp();
        Scene("MainMenu", [this](bw::Scene& s) {
            auto* canvas = s.CreateObject("Canvas");
            menu = s.CreateObject("Handlers")->AddComponent<MainMenuHandler>();
            menu->Coin = s.CreateObject("Coins", canvas)->AddComponent<bw::UIText>();
            menu->MainMenuPanel = s.CreateObject("MainMenuPanel", canvas);
            // Pairs a pointer to member with an object name, so that one loop can fill three
            // fields through menu->*field. The panels are made inactive while the scene is built,
            // which gives the opening state with the main panel alone.
            for (auto [field, name] : {std::pair{&MainMenuHandler::SettingPanel, "SettingPanel"},
                                       std::pair{&MainMenuHandler::InfoPanel, "InfoPanel"},
                                       std::pair{&MainMenuHandler::ExitPanel, "ExitPanel"}}) {
                auto* panel = s.CreateObject(name, canvas);
                panel->InitActive(false);
                menu->*field = panel;
            }
            menu->Music = s.CreateObject("MusicSlider", canvas)->AddComponent<bw::UISlider>();
            menu->Sound = s.CreateObject("SoundSlider", canvas)->AddComponent<bw::UISlider>();
        });
    }
    // The order is main, settings, info, exit; the expected lists in the panel test rely on it.
    std::vector<bool> Panels() const {
        return {menu->MainMenuPanel->activeSelf(), menu->SettingPanel->activeSelf(),
                menu->InfoPanel->activeSelf(), menu->ExitPanel->activeSelf()};
    }
};

TEST_F(MainMenuTest, StartShowsTheCoinsAndRestartsTheBackground) {
    data->TotalCoins = 350;
    // Turned on before opening, so that a menu which changed the looping would show in the check
    // below.
    generic->setLoop(true);
    Open("MainMenu");
    EXPECT_EQ(menu->Coin->text(), "350");
    EXPECT_EQ(generic->clip(), sound->BG);
    EXPECT_TRUE(generic->isPlaying());
    EXPECT_TRUE(generic->loop());  // menus leave the looping as they find it
    // Lets the music run for a second, so that a playing time under 0.05 after reopening can come
    // only from a restart.
    Step(1.0);
    Open("MainMenu");
    EXPECT_LT(generic->time(), 0.05);
    EXPECT_EQ(SoundsOn("GenericSound"),
              (std::vector<std::string>{"background.wav", "background.wav"}));
}

TEST_F(MainMenuTest, PlayRequestsModeSelectionThroughTheLoadingScreen) {
    Open("MainMenu");
    menu->Play_btn();
    EXPECT_TRUE(gm->ToModeSelection);
    EXPECT_EQ(SoundsOn("Music"), std::vector<std::string>{"click.wav"});
    engine.Frame(kFrame);
    EXPECT_EQ(LastOpened(), "Loading");
}

// Each panel replaces the main one; closing returns to it.
TEST_F(MainMenuTest, PanelsReplaceTheMainPanelAndCloseBackToIt) {
    using P = std::vector<bool>;
    Open("MainMenu");
    EXPECT_EQ(Panels(), (P{true, false, false, false}));
    menu->SettingsOpenPenel();
    EXPECT_EQ(Panels(), (P{false, true, false, false}));
    menu->SettingsClosePenel();
    EXPECT_EQ(Panels(), (P{true, false, false, false}));
    menu->InfoPanelOpen();
    EXPECT_EQ(Panels(), (P{false, false, true, false}));
    menu->InfoPanelclose();
    EXPECT_EQ(Panels(), (P{true, false, false, false}));
    menu->ExitOpenPenel();
    EXPECT_EQ(Panels(), (P{false, false, false, true}));
    menu->ExtiClosePenel();
    EXPECT_EQ(Panels(), (P{true, false, false, false}));
    // Three panels opened and closed make six clicks, one for each call.
    EXPECT_EQ(SoundsOn("Music").size(), 6u);
}

TEST_F(MainMenuTest, SlidersSetTheVolumeOfTheirOwnSource) {
    Open("MainMenu");
    menu->Music->SetValue(0.25f);
    menu->MusicSlid();
    EXPECT_FLOAT_EQ(music->volume(), 0.25f);
    // The other source is checked after each slider too, so a handler that set both volumes would
    // fail here.
    EXPECT_FLOAT_EQ(generic->volume(), 1.0f);
    menu->Sound->SetValue(0.6f);
    menu->SoundSil();
    EXPECT_FLOAT_EQ(generic->volume(), 0.6f);
    EXPECT_FLOAT_EQ(music->volume(), 0.25f);
    // No click for the sliders.
    EXPECT_TRUE(SoundsOn("Music").empty());
}

TEST_F(MainMenuTest, QuitEndsTheRunAndLinksOpenOnlyWebAddresses) {
    std::vector<std::string> openedUrls;
    bw::Application::SetUrlOpener([&](const std::string& url) {
        openedUrls.push_back(url);
        return true;
    });
    Open("MainMenu");
    menu->Link("https://example.com/bellwood/privacy");
    menu->Link("file:///etc/passwd");
    // The opener holds a reference to the local openedUrls and stays set until replaced, so it is
    // taken out before that vector is gone.
    bw::Application::SetUrlOpener(nullptr);
    EXPECT_EQ(openedUrls, std::vector<std::string>{"https://example.com/bellwood/privacy"});
    // Still false after the links, so the request seen below comes from Quit.
    EXPECT_FALSE(engine.quitRequested());
    menu->Quit();
    EXPECT_TRUE(engine.quitRequested());
}

struct ModeSelectionTest : MenuFixture {
    ModeSelectionHandler* modes = nullptr;
    void SetUp() override {
        MenuFixture::SetUp();
        Scene("ModeSelection", [this](bw::Scene& s) {
            modes = s.CreateObject("Handlers")->AddComponent<ModeSelectionHandler>();
            modes->Coins = s.CreateObject("Coins")->AddComponent<bw::UIText>();
        });
    }
};

TEST_F(ModeSelectionTest, AModeGoesOnToTeacherSelectionAndBackGoesStraightToTheMenu) {
    data->TotalCoins = 42;
    Open("ModeSelection");
    EXPECT_EQ(modes->Coins->text(), "42");
    EXPECT_EQ(SoundsOn("GenericSound"), std::vector<std::string>{"background.wav"});
    modes->SelectMode(1);
    EXPECT_EQ(gm->ModeSelected, 1);
    EXPECT_TRUE(gm->ToTeacherSelection);
    engine.Frame(kFrame);
    EXPECT_EQ(LastOpened(), "Loading");

    // Cleared by hand because SelectMode set it; otherwise the last check couldn't tell what
    // Back_btn does.
    gm->ToTeacherSelection = false;
    Open("ModeSelection");
    modes->Back_btn();
    engine.Frame(kFrame);
    // Going back opens the menu itself and not Loading, and it leaves both request flags unset.
    EXPECT_EQ(LastOpened(), "MainMenu");
    EXPECT_FALSE(gm->ToModeSelection || gm->ToTeacherSelection);
}

}  // namespace
