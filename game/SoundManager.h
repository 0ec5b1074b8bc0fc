#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The interface sounds and the background of every screen, on two sources: `Music` for clicks
// and stars, `GenericSound` for the background and the level-finish clip. Lives from the boot
// scene to the end of the run, so volumes carry over from screen to screen.
//
// The game's feedback cues (pick-up, coin, right and wrong answer, door) play on `Music` too,
// at its volume, but on top of what it plays, so the click of the same tap does not cut them.
class SoundManager : public bw::Component {
public:
    static bw::Ref<SoundManager> instance;

    bw::Ref<bw::AudioSource> Music;
    bw::Ref<bw::AudioSource> GenericSound;
    std::shared_ptr<bw::AudioClip> BG;
    std::shared_ptr<bw::AudioClip> ButtonClick;
    std::shared_ptr<bw::AudioClip> lEVELcOMPLETE;
    std::shared_ptr<bw::AudioClip> STARS;
    std::shared_ptr<bw::AudioClip> PickUpClip;
    std::shared_ptr<bw::AudioClip> CoinClip;
    std::shared_ptr<bw::AudioClip> CorrectClip;
    std::shared_ptr<bw::AudioClip> WrongClip;
    std::shared_ptr<bw::AudioClip> DoorClip;

    enum class Cue { PickUp, Coin, Correct, Wrong, Door };

    void Awake() override;

    void MusicHandler();
    void GenericSoundsHandler();
    // Every button's click: the live manager's MusicHandler. Screens and tasks keep working,
    // silently, in a scene set-up without a sound manager.
    static void Click();
    void LevelFinish();
    void StarsFinish();
    void Feedback(Cue cue);
    // The cue on the live sound manager; nothing when there is none (a scene tried alone).
    static void Play(Cue cue);

    template <class B>
    static void Describe(B& t) {
        t.field("Music", &SoundManager::Music);
        t.field("GenericSound", &SoundManager::GenericSound);
        t.field("BG", &SoundManager::BG);
        t.field("ButtonClick", &SoundManager::ButtonClick);
        t.field("lEVELcOMPLETE", &SoundManager::lEVELcOMPLETE);
        t.field("STARS", &SoundManager::STARS);
        t.field("PickUpClip", &SoundManager::PickUpClip);
        t.field("CoinClip", &SoundManager::CoinClip);
        t.field("CorrectClip", &SoundManager::CorrectClip);
        t.field("WrongClip", &SoundManager::WrongClip);
        t.field("DoorClip", &SoundManager::DoorClip);
        t.method("MusicHandler", &SoundManager::MusicHandler);
        t.method("GenericSoundsHandler", &SoundManager::GenericSoundsHandler);
        t.method("LevelFinish", &SoundManager::LevelFinish);
        t.method("StarsFinish", &SoundManager::StarsFinish);
    }

private:
    // Puts `clip` on `source` and plays it from the start. A clip the scene left out is
    // silence and one error line (per clip, not per press).
    enum ClipSlot { kBG, kButtonClick, kLevelComplete, kStars, kClipSlots };
    void PlayOn(bw::AudioSource& source, ClipSlot slot);
    bool reportedMissing_[kClipSlots] = {};
};
