/*
 * Advances a clock while playing and places the target on its keyframes. Play and LateUpdate both
 * end in Pose, which works from the current time alone, so the time must be settled, wrapped or
 * held at the end, before it is called.
 */
#include "engine/anim/TimelinePlayer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace bw {

double TimelinePlayer::length() const {
    // An infinite, NaN or non-positive duration becomes 0, so playback ends at the first
    // LateUpdate even with `loop` set.
    return std::isfinite(duration) && duration > 0.0f ? duration : 0.0;
}

void TimelinePlayer::Awake() {
    if (playOnAwake) Play();
}

void TimelinePlayer::Play() {
    // Only a paused timeline goes on; calling this while it plays or after its end starts it over.
    if (!paused_) time_ = 0.0;
    paused_ = false;
    playing_ = true;
    Pose();
}

void TimelinePlayer::Pause() {
    // Ignoring the call when not playing keeps a finished timeline from being marked as paused,
    // which would make Play resume at its end.
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void TimelinePlayer::Stop() {
    playing_ = false;
    paused_ = false;
    // The target is not moved back; it stays where it was until the next Play.
    time_ = 0.0;
}

void TimelinePlayer::LateUpdate() {
    if (!playing_) return;
    time_ += Engine::Current().deltaTime();
    double len = length();
    if (time_ + 1e-7 >= len) {
        if (loop && len > 0.0) {
            // Keeps the overshoot so loops do not drift: a time of 2.03 with a length of 2 goes on
            // at 0.03.
            time_ = std::fmod(time_, len);
        } else {
            time_ = len;
            playing_ = false;
        }
    }
    Pose();
}

void TimelinePlayer::Pose() {
    SceneObject* o = target.get();
    if (!o || keyframes.empty()) return;
    float t = static_cast<float>(time_);
    auto after = std::find_if(keyframes.begin(), keyframes.end(),
                              [t](const TimelineKeyframe& k) { return k.time > t; });
    Transform& tr = o->transform();
    // Before the first key the first pose holds, after the last key the last one.
    if (after == keyframes.begin() || after == keyframes.end()) {
        const TimelineKeyframe& k = after == keyframes.end() ? keyframes.back() : keyframes.front();
        tr.setPosition(k.position);
        tr.setEulerAngles(k.rotation);
        return;
    }
    const TimelineKeyframe& a = *(after - 1);
    const TimelineKeyframe& b = *after;
    float span = b.time - a.time;
    // With keys at 2 and 6, time 3 gives 0.25. Two keys at the same time make a cut, since the
    // search passes both at once.
    float u = span > 0.0f ? (t - a.time) / span : 1.0f;
    tr.setPosition(glm::mix(a.position, b.position, u));
    tr.setRotation(
        glm::slerp(Transform::FromEuler(a.rotation), Transform::FromEuler(b.rotation), u));
}

}  // namespace bw

BW_REGISTER_COMPONENT_AS(bw::TimelinePlayer, "TimelinePlayer")
