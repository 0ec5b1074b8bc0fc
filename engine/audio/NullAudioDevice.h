#pragma once
#include "engine/audio/AudioDevice.h"

namespace bw {

// The output of headless runs: it opens everywhere and never pulls a sample, so sources still
// play, time and end on the game clock, but nothing is heard.
class NullAudioDevice : public AudioDevice {
public:
    const char* name() const override { return "null"; }
    bool Open(AudioMixer& mixer, std::string& error) override;
    void Close() override;
};

}  // namespace bw
