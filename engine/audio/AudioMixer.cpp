/*
 * Sums the playing voices into a device's buffer. The voice list is shared between the thread that
 * controls voices and the one that calls Mix, so each public method here takes the mutex before
 * touching it. Mix moves every running voice's cursor forward, then drops the finished ones, which
 * means an id may vanish without a Stop.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace bw {
namespace {

// NaN would pass through clamp and spoil the whole sum, so gains that aren't finite become 0.
float SaneGain(float g) {
    return std::isfinite(g) ? std::clamp(g, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// The caller holds the mutex, and the pointer is good only until the list changes.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioMixer::Play(VoiceId id, std::shared_ptr<const AudioClip> clip, double startSeconds,
                      float gain, bool loop) {
    if (!clip) return;
    // Seconds become clip frames: 0.5 s at 44100 Hz is frame 22050. Negative or non-finite starts
    // become 0.
    double cursor =
        std::isfinite(startSeconds) && startSeconds > 0.0 ? startSeconds * clip->sampleRate() : 0.0;
    std::lock_guard lock(mutex_);
    Voice v{id, std::move(clip), cursor, SaneGain(gain), loop, false};
    if (Voice* old = Find(id))
        *old = std::move(v);
    else
        voices_.push_back(std::move(v));
}

void AudioMixer::Set(VoiceId id, float gain, bool loop, bool paused) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        v->gain = SaneGain(gain);
        v->loop = loop;
        v->paused = paused;
    }
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void AudioMixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void AudioMixer::Mix(float* out, size_t frames, int channels, int sampleRate) {
    if (!out || channels <= 0) return;
    std::fill(out, out + frames * static_cast<size_t>(channels), 0.0f);
    if (sampleRate <= 0) return;
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        const AudioClip& clip = *v.clip;
        const size_t clipFrames = clip.frames();
        if (v.paused || clipFrames == 0) continue;
        const int cc = clip.channels();
        const float* s = clip.samples().data();
        // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device moves 0.5 each time,
        // so every other output lies halfway between two samples.
        const double step = static_cast<double>(clip.sampleRate()) / sampleRate;
        // Sample of clip channel `c` at frame `f`, past the end: the loop's start, or silence.
        auto at = [&](size_t f, int c) -> float {
            if (f >= clipFrames) {
                if (!v.loop) return 0.0f;
                f %= clipFrames;
            }
            return s[f * cc + c];
        };
        for (size_t i = 0; i < frames; ++i) {
            if (v.cursor >= static_cast<double>(clipFrames)) {
                if (!v.loop) break;
                // The overshoot is kept so the loop stays in step: in a 100-frame clip, 100.5
                // becomes 0.5.
                v.cursor = std::fmod(v.cursor, static_cast<double>(clipFrames));
            }
            size_t f = static_cast<size_t>(v.cursor);
            float u = static_cast<float>(v.cursor - static_cast<double>(f));
            float left = at(f, 0) + (at(f + 1, 0) - at(f, 0)) * u;
            float right = cc == 2 ? at(f, 1) + (at(f + 1, 1) - at(f, 1)) * u : left;
            float* o = out + i * static_cast<size_t>(channels);
            if (channels == 1) {
                o[0] += 0.5f * (left + right) * v.gain;
            } else {
                o[0] += left * v.gain;
                o[1] += right * v.gain;
                // Extra channels stay silent.
            }
            v.cursor += step;
        }
    }
    // An empty clip was skipped above but meets this test at cursor 0, so it is dropped too unless
    // it loops.
    std::erase_if(voices_, [](const Voice& v) {
        return !v.loop && v.cursor >= static_cast<double>(v.clip->frames());
    });
    // Clamping waits until all voices are added: two at 0.8 sum to 1.6 and come out as 1.
    for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace bw
