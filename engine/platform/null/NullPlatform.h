#pragma once
#include "engine/platform/Platform.h"

namespace bw {

// A run without a window or a sound card: fixed frame time, no events (input comes from the
// scenario player or the built-in player), silence, and links only logged. Frames run as fast
// as the processor allows.
class NullPlatform : public Platform {
public:
    explicit NullPlatform(int fps = 60);

    const char* name() const override { return "null"; }
    bool Open(Engine& engine, std::string& error) override;
    void Close() override {}
    bool PumpEvents() override { return true; }
    double FrameTime() override { return frameTime_; }
    void Present() override {}
    std::unique_ptr<AudioDevice> CreateAudioDevice() override;
    bool OpenUrl(const std::string& url) override;

private:
    double frameTime_;
};

}  // namespace bw
