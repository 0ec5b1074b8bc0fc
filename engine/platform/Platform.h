#pragma once
#include <functional>
#include <memory>
#include <string>

namespace bw {

class AudioDevice;
class Engine;

// Everything that differs between a desktop window, a headless run and a browser page: where
// events come from, the frame clock, showing a frame, the sound output, opening links and who
// drives the frames. The engine core talks to the platform only through this.
class Platform {
public:
    virtual ~Platform() = default;

    virtual const char* name() const = 0;

    // Sets the platform up for `engine` (a window, its drawing, the sound card, the link
    // opener). False with the reason when it can't; nothing is left behind then.
    virtual bool Open(Engine& engine, std::string& error) = 0;
    // Undoes Open; the engine can go on (or run again) without the platform.
    virtual void Close() = 0;

    // Hands the events since the last frame to the game. False once the player closed it.
    virtual bool PumpEvents() = 0;
    // The length of the frame about to run, in seconds.
    virtual double FrameTime() = 0;
    // Shows the frame that just ran (drawn during its render phase) and paces the next one.
    virtual void Present() = 0;

    // A sound output of this platform.
    virtual std::unique_ptr<AudioDevice> CreateAudioDevice() = 0;
    // Opens an address (already checked to be http or https) in the user's browser.
    virtual bool OpenUrl(const std::string& url) = 0;

    // Calls `frame` once a frame until it returns false, then `done`. A desktop loops right
    // here; a browser page returns at once and calls back from its own frame callback, so
    // nothing may wait on the return of this call for the game to have ended.
    virtual void RunLoop(std::function<bool()> frame, std::function<void()> done);
};

}  // namespace bw
