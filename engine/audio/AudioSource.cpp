/*
 * Keeps a source's play state on its own clock and mirrors it to voices in the mixer. Play and
 * PlayOneShot start voices, PushSettings forwards later changes, and AdvanceClock decides when a
 * sound has ended. Nothing is read back from the mixer, so time and isPlaying work the same with a
 * device that never pulls samples.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"

namespace bw {
namespace {

// Float frame times summed over a clip may fall a hair short of its length.
constexpr double kEndEpsilon = 1e-6;

}  // namespace

// The first call takes a voice id and registers with the service; later calls only return the
// mixer.
AudioMixer* AudioSource::Mixer() {
    auto& service = Engine::Current().Service<AudioService>();
    if (!registered_) {
        registered_ = true;
        voice_ = service.mixer().NewVoiceId();
        service.Register(this);
    }
    return &service.mixer();
}

float AudioSource::gain() const {
    return mute_ ? 0.0f : volume_;
}

void AudioSource::PushSettings() {
    // Without registration there is no voice to update, and Play passes the current settings
    // itself.
    if (!registered_) return;
    AudioMixer* m = Mixer();
    m->Set(voice_, gain(), loop_, paused_);
    for (const auto& s : oneShots_)
        m->Set(s.voice, gain() * s.scale, false, paused_);
}

void AudioSource::TraceSound(const AudioClip& clip, bool loop) const {
    if (Trace::Enabled())
        Trace::Event("sound", {{"source", gameObject() ? gameObject()->path() : std::string()},
                               {"clip", clip.name()},
                               {"loop", loop}});
}

void AudioSource::Awake() {
    // Scene files set the fields directly.
    volume_ = std::isfinite(volume_) ? std::clamp(volume_, 0.0f, 1.0f) : 1.0f;
    Mixer();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    StopQuietly();
}

void AudioSource::OnDestroy() {
    StopQuietly();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves playback untouched.
    if (clip == clip_) return;
    if (playing_ || paused_) {
        playing_ = false;
        paused_ = false;
        time_ = 0.0;
        if (registered_) Mixer()->Stop(voice_);
    }
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    // clamp would let NaN through; infinities are fine, as they clamp to 0 or 1.
    if (std::isnan(volume)) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    volume_ = volume;
    PushSettings();
    if (Trace::Enabled())
        Trace::Event("volume", {{"source", gameObject() ? gameObject()->path() : std::string()},
                                {"value", volume_}});
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    PushSettings();
}

void AudioSource::Play() {
    // As with any engine, a source that is switched off does not play.
    if (!clip_ || !isActiveAndEnabled()) return;
    AudioMixer* m = Mixer();
    playing_ = true;
    paused_ = false;
    time_ = 0.0;
    // AdvanceClock skips this frame, so a clip started in frame 10 first gains time in frame 11.
    startFrame_ = Engine::Current().frame();
    m->Play(voice_, clip_, 0.0, gain(), loop_);
    TraceSound(*clip_, loop_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    if (!std::isfinite(volumeScale)) volumeScale = 1.0f;
    volumeScale = std::max(volumeScale, 0.0f);
    AudioMixer* m = Mixer();
    // Each one-shot gets its own voice id, since the mixer replaces a voice whose id is reused.
    // The scale is kept so that later volume changes can be applied to it; a product above 1 is
    // cut to 1 by the mixer.
    OneShot s{m->NewVoiceId(), std::move(clip), volumeScale, 0.0, Engine::Current().frame()};
    m->Play(s.voice, s.clip, 0.0, gain() * s.scale, false);
    TraceSound(*s.clip, false);
    oneShots_.push_back(std::move(s));
}

void AudioSource::StopQuietly() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    // This avoids Mixer(), which would register the source. If the service isn't found, only the
    // source's own state is reset.
    if (registered_)
        if (auto* service = Engine::Current().FindService<AudioService>()) {
            service->mixer().Stop(voice_);
            for (const auto& s : oneShots_)
                service->mixer().Stop(s.voice);
        }
    oneShots_.clear();
}

void AudioSource::Stop() {
    StopQuietly();
}

void AudioSource::Pause() {
    // With nothing playing the flag stays false, so a later one-shot isn't held back by it.
    if (!playing_ && oneShots_.empty()) return;
    paused_ = true;
    PushSettings();
}

bool AudioSource::isPlaying() const {
    return !paused_ && (playing_ || !oneShots_.empty());
}

void AudioSource::AdvanceClock(float dt) {
    if (paused_ || !std::isfinite(dt) || dt <= 0.0f) return;
    uint64_t frame = Engine::Current().frame();
    if (playing_ && startFrame_ != frame) {
        time_ += dt;
        double len = clip_ ? clip_->length() : 0.0;
        // In a 1 s clip, a time of 0.9999995 already counts as the end.
        if (time_ + kEndEpsilon >= len) {
            if (loop_ && len > 0.0) {
                // A 2 s loop at 2.05 continues from 0.05; one just short of 2 goes to 0. Clips of
                // length 0 take the other branch, as fmod by 0 gives NaN.
                time_ = time_ >= len ? std::fmod(time_, len) : 0.0;
            } else {
                playing_ = false;
                time_ = 0.0;
                // The null device never mixes, so the voice would otherwise stay in the mixer's
                // list.
                if (registered_) Mixer()->Stop(voice_);
            }
        }
    }
    for (auto& s : oneShots_) {
        if (s.startFrame == frame) continue;
        s.time += dt;
        if (s.time + kEndEpsilon >= s.clip->length()) {
            if (registered_) Mixer()->Stop(s.voice);
            // Running times are never negative, so -1 marks the entry for removal after the loop.
            s.time = -1.0;  // ended
        }
    }
    std::erase_if(oneShots_, [](const OneShot& s) { return s.time < 0.0; });
}

}  // namespace bw

BW_REGISTER_COMPONENT_AS(bw::AudioSource, "AudioSource")
