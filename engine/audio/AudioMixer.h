#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace bw {

// The engine side of sound output: the voices that are playing (a clip, a read position, a
// gain, looping) and the function an output device calls to fill its buffer. Audio sources
// drive the voices from the main thread; a device may call Mix from its own thread. The null
// device never calls it.
class AudioMixer {
public:
    using VoiceId = uint64_t;

    VoiceId NewVoiceId() { return nextId_.fetch_add(1, std::memory_order_relaxed); }

    // Starts (or restarts) voice `id` on `clip` at `startSeconds`.
    void Play(VoiceId id, std::shared_ptr<const AudioClip> clip, double startSeconds, float gain,
              bool loop);
    void Set(VoiceId id, float gain, bool loop, bool paused);
    void Stop(VoiceId id);
    void StopAll();
    size_t voiceCount() const;

    // Fills `out` (frames x channels interleaved floats) with every voice at its gain,
    // resampled linearly to `sampleRate` and clamped to -1..1. Sound goes to the first two
    // channels (mono clips to both; stereo ones averaged for a mono output); further channels
    // stay silent. Voices that reach the end of a clip they don't loop are dropped.
    void Mix(float* out, size_t frames, int channels, int sampleRate);

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        double cursor;  // in clip frames
        float gain;
        bool loop;
        bool paused;
    };
    Voice* Find(VoiceId id);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::atomic<VoiceId> nextId_{1};
};

}  // namespace bw
