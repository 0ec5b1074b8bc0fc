#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace bw {

// Decoded sound: interleaved float samples in -1..1 at the file's rate and channel count.
// Clips come from PCM WAV files (8-bit unsigned or 16-bit signed, mono or stereo). A clip that
// failed to load is silent and empty (length 0), so code using it needs no checks.
class AudioClip {
public:
    // Decodes a WAV image. Returns null and says why in `error` when it is not one we play.
    static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string name,
                                             std::string& error);
    // Reads and decodes a file; null with `error` set when it can't.
    static std::shared_ptr<AudioClip> FromFile(const std::string& path, std::string name,
                                               std::string& error);
    static std::shared_ptr<AudioClip> Silent(std::string name);
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> interleaved);

    // The name it was asked for by, e.g. "click.wav".
    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    size_t frames() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
    // Seconds.
    double length() const {
        return sampleRate_ > 0 ? static_cast<double>(frames()) / sampleRate_ : 0.0;
    }
    bool empty() const { return frames() == 0; }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    int sampleRate_ = 44100;
    int channels_ = 1;
    std::vector<float> samples_;
};

// Scene files name clips as "clip:click.wav": a file under the sounds folder (see
// AudioClipCache). A clip that can't be found or decoded refuses the scene.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, std::shared_ptr<AudioClip>& out, SceneObject* owner,
                     LoadContext& ctx);
};

}  // namespace bw
