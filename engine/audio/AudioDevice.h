#pragma once
#include <string>

namespace bw {

class AudioMixer;

// A sound output. Once open, a device pulls samples by calling mixer.Mix (typically from its
// own audio thread) at its own rate and channel count until it is closed.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    // Returns false with a message when the output can't be opened.
    virtual bool Open(AudioMixer& mixer, std::string& error) = 0;
    // After Close returns the device no longer touches the mixer.
    virtual void Close() = 0;
};

}  // namespace bw
