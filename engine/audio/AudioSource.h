#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

namespace bw {

// Plays clips. Play() starts the clip from its beginning (again, if it was playing); the
// play time advances in real time, on the unscaled game clock, so pausing the game (time
// scale 0) does not pause sound. A clip that is not looped stops at its end and the time
// goes back to 0. Sources play only while active and enabled: deactivating one stops it,
// activating one with playOnAwake starts it.
// Trace: `sound` {source, clip, loop} when a clip starts, `volume` {source, value} when the
// volume changes.
class AudioSource : public Component {
public:
    bool playOnAwake = true;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops what is playing.
    void setClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    // Clamped to 0..1.
    void setVolume(float volume);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool mute() const { return mute_; }

    void Play();
    void Stop();
    void Pause();
    // The clip, or any one-shot, is playing.
    bool isPlaying() const;
    // Seconds into the clip.
    double time() const { return time_; }
    // Plays `clip` once on top of whatever plays, at volume x `volumeScale`; Stop ends it too.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the AudioService at the start of each frame with the unscaled frame time.
    void AdvanceClock(float dt);

    template <class B>
    static void Describe(B& t) {
        t.field("clip", &AudioSource::clip_);
        t.field("volume", &AudioSource::volume_);
        t.field("loop", &AudioSource::loop_);
        t.field("mute", &AudioSource::mute_);
        t.field("playOnAwake", &AudioSource::playOnAwake);
        t.method("Play", &AudioSource::Play);
        t.method("Stop", &AudioSource::Stop);
    }

private:
    struct OneShot {
        AudioMixer::VoiceId voice;
        std::shared_ptr<AudioClip> clip;
        float scale;
        double time;
        uint64_t startFrame;
    };
    AudioMixer* Mixer();
    float gain() const;
    void PushSettings();
    void TraceSound(const AudioClip& clip, bool loop) const;
    void StopQuietly();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;

    bool registered_ = false;
    AudioMixer::VoiceId voice_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0.0;
    uint64_t startFrame_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace bw
