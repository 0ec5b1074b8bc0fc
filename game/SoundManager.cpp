/*
 * Keeps one sound manager alive across scenes and plays its clips on two shared sources. Music and
 * GenericSound each hold one current clip, so a new one started through PlayOn replaces the last.
 * Feedback cues are layered over that clip instead. The static entry points do nothing until Awake
 * has set the instance.
 */
#include "game/SoundManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

bw::Ref<SoundManager> SoundManager::instance;

void SoundManager::Awake() {
    // A second manager, as when its scene loads again, removes itself so that the first keeps its
    // volumes.
    if (instance && instance.get() != this) {
        bw::Destroy(gameObject());
        return;
    }
    instance = this;
    bw::DontDestroyOnLoad(gameObject());
}

void SoundManager::PlayOn(bw::AudioSource& source, ClipSlot slot) {
    // Both tables are indexed by ClipSlot and must follow its order.
    static constexpr const char* kNames[kClipSlots] = {"BG", "ButtonClick", "lEVELcOMPLETE",
                                                       "STARS"};
    const std::shared_ptr<bw::AudioClip>* clips[kClipSlots] = {&BG, &ButtonClick, &lEVELcOMPLETE,
                                                               &STARS};
    const auto& clip = *clips[slot];
    if (!clip) {
        if (!reportedMissing_[slot])
            bw::Log::Error(std::string("SoundManager has no ") + kNames[slot] +
                           " clip; playing nothing");
        reportedMissing_[slot] = true;
        // Stops the previous clip, which would otherwise play on in place of the missing one.
        source.Stop();
        return;
    }
    source.setClip(clip);
    source.Play();
}

void SoundManager::MusicHandler() {
    PlayOn(*Music, kButtonClick);
}

void SoundManager::Click() {
    if (auto* s = instance.get()) s->MusicHandler();
}

void SoundManager::GenericSoundsHandler() {
    PlayOn(*GenericSound, kBG);
}

void SoundManager::LevelFinish() {
    bw::AudioSource& source = *GenericSound;
    // Looping is turned off first so that the finish clip plays once.
    source.setLoop(false);
    PlayOn(source, kLevelComplete);
}

void SoundManager::StarsFinish() {
    PlayOn(*Music, kStars);
}

void SoundManager::Feedback(Cue cue) {
    // Indexed by Cue, so the order must match that enum: Coin is 1 and picks CoinClip.
    const std::shared_ptr<bw::AudioClip>* clips[] = {&PickUpClip, &CoinClip, &CorrectClip,
                                                     &WrongClip, &DoorClip};
    // A cue is the scene's choice: one left out is simply not heard.
    if (const auto& clip = *clips[static_cast<int>(cue)]) Music->PlayOneShot(clip);
}

void SoundManager::Play(Cue cue) {
    if (SoundManager* s = instance.get()) s->Feedback(cue);
}

BW_REGISTER_COMPONENT(SoundManager)
