#pragma once
#include <cstdint>

#include "engine/audio/AudioDevice.h"

namespace bw {

// The sound card through SDL: 44.1 kHz float stereo, mixed by the engine's mixer on SDL's
// audio thread in blocks of 1024 frames (about 23 ms).
class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override;
    const char* name() const override { return "sdl"; }
    bool Open(AudioMixer& mixer, std::string& error) override;
    void Close() override;

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }

private:
    static void Fill(void* self, uint8_t* stream, int bytes);

    AudioMixer* mixer_ = nullptr;
    uint32_t device_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    bool subsystem_ = false;
};

}  // namespace bw
