/*
 * Declares the menu's widgets and the handlers its controls call. The four panels form one group
 * in which a single panel is meant to be visible, and HidePanels is the shared step that clears
 * the group before another is shown. The two sliders feed the sound manager's two sources, which
 * outlive this screen, so a chosen volume stays in force on later screens.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"

// The main menu: the coin balance, Play, and the settings, information and exit panels.
class MainMenuHandler : public bw::Component {
public:
    bw::Ref<bw::UIText> Coin;
    // Shown again by each of the three closing handlers.
    bw::Ref<bw::SceneObject> MainMenuPanel;
    bw::Ref<bw::SceneObject> SettingPanel;
    bw::Ref<bw::SceneObject> InfoPanel;
    bw::Ref<bw::SceneObject> ExitPanel;
    // Read by MusicSlid, which copies its value to the source of the same name.
    bw::Ref<bw::UISlider> Music;
    // Read by SoundSil and applied to GenericSound.
    bw::Ref<bw::UISlider> Sound;

    void Start() override;

    void Play_btn();
    void SettingsOpenPenel();
    void SettingsClosePenel();
    void InfoPanelOpen();
    void InfoPanelclose();
    void ExitOpenPenel();
    void ExtiClosePenel();
    void Quit();
    // The address comes from the caller and is passed on unchanged.
    void Link(const std::string& Link);
    void SoundSil();
    void MusicSlid();
    // Leaves no panel visible, so a caller must show one afterwards.
    void HidePanels();

    template <class B>
    static void Describe(B& t) {
        using M = MainMenuHandler;
        t.field("Coin", &M::Coin);
        t.field("MainMenuPanel", &M::MainMenuPanel);
        t.field("SettingPanel", &M::SettingPanel);
        t.field("InfoPanel", &M::InfoPanel);
        t.field("ExitPanel", &M::ExitPanel);
        t.field("Music", &M::Music);
        t.field("Sound", &M::Sound);
        t.method("Play_btn", &M::Play_btn);
        t.method("SettingsOpenPenel", &M::SettingsOpenPenel);
        t.method("SettingsClosePenel", &M::SettingsClosePenel);
        t.method("InfoPanelOpen", &M::InfoPanelOpen);
        t.method("InfoPanelclose", &M::InfoPanelclose);
        t.method("ExitOpenPenel", &M::ExitOpenPenel);
        t.method("ExtiClosePenel", &M::ExtiClosePenel);
        t.method("Quit", &M::Quit);
        t.method("Link", &M::Link);
        t.method("SoundSil", &M::SoundSil);
        t.method("MusicSlid", &M::MusicSlid);
        t.method("HidePanels", &M::HidePanels);
    }
};
