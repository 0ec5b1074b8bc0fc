#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace bw {

class AudioSource;

// Sound for one engine: the mixer, the output device (the null device until the window
// installs a real one) and the clock of every audio source. Sources play in real time, so
// their play time advances on the unscaled frame time, at the start of each frame; a source
// started during a frame first advances in the next.
class AudioService : public EngineService {
public:
    explicit AudioService(Engine& engine);
    ~AudioService() override;

    AudioMixer& mixer() { return mixer_; }
    AudioDevice& device() { return *device_; }
    // Swaps the output. When the new device can't open, the null device stays and the reason
    // is logged (and returned in `error`).
    bool SetDevice(std::unique_ptr<AudioDevice> device, std::string* error = nullptr);

    // Sources call these.
    void Register(AudioSource* source);
    uint64_t frame() const { return engine_.frame(); }

    // Engine hook.
    void Advance();

private:
    Engine& engine_;
    AudioMixer mixer_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Ref<AudioSource>> sources_;
};

}  // namespace bw
