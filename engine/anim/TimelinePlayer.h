#pragma once
#include <vector>

#include "engine/anim/TimelineKeyframe.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

namespace bw {

// A cut-scene player: a timeline of `duration` seconds that plays on the scaled game clock
// while its object is active (it pauses while inactive and goes on when shown again). When it
// has keyframes it moves `target` (e.g. a camera) along them: positions blend linearly,
// rotations by the shorter arc. At the end it holds its last pose, or starts over with `loop`.
class TimelinePlayer : public Component {
public:
    // Designer data.
    float duration = 0.0f;
    bool playOnAwake = true;
    bool loop = false;
    Ref<SceneObject> target;
    std::vector<TimelineKeyframe> keyframes;  // in time order

    // From the start, or on from where Pause left it.
    void Play();
    void Pause();
    // Back to the start, not playing.
    void Stop();
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }

    void Awake() override;
    void LateUpdate() override;

    template <class B>
    static void Describe(B& t) {
        t.field("duration", &TimelinePlayer::duration);
        t.field("playOnAwake", &TimelinePlayer::playOnAwake);
        t.field("loop", &TimelinePlayer::loop);
        t.field("target", &TimelinePlayer::target);
        t.field("keyframes", &TimelinePlayer::keyframes);
        t.method("Play", &TimelinePlayer::Play);
        t.method("Pause", &TimelinePlayer::Pause);
        t.method("Stop", &TimelinePlayer::Stop);
    }

private:
    double length() const;
    void Pose();

    double time_ = 0.0;
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace bw
