/*
 * Merges axis values and key presses from several named sources into one state per control. Axis
 * writes change the merged value at once, while key presses and releases wait in queue_ until
 * BeginFrame, run by the Phase::Input hook, turns them into held, down and up flags. Whether a
 * source may drive movement is decided as its input arrives, and SetMovementLive clears what was
 * let in earlier. A control is let go source by source: sources and heldBy record who still holds
 * it.
 */
#include "engine/input/InputService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace bw {
namespace {

// Order matters: Movement() takes indexes 0 and 1 as the movement axes, and the length has to
// match kAxisCount.
constexpr std::string_view kAxisNames[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
constexpr std::string_view kKeyNames[] = {"Space"};

}  // namespace

InputService::InputService(Engine& engine) {
    engine.AddHook(Phase::Input, [this] { BeginFrame(); });
}

void InputService::ReportUnknown(std::string_view kind, std::string_view name) {
    std::string id = std::string(kind) + ":" + std::string(name);
    if (reported_.count(id)) return;
    reported_.insert(id);
    Log::Error("Input: unknown " + std::string(kind) + " '" + std::string(name) + "'");
}

int InputService::AxisIndex(std::string_view name, bool report) {
    for (size_t i = 0; i < kAxisCount; ++i)
        if (kAxisNames[i] == name) return static_cast<int>(i);
    if (report) ReportUnknown("axis", name);
    return -1;
}

int InputService::KeyIndex(std::string_view name, bool report) {
    for (size_t i = 0; i < kKeyCount; ++i)
        if (kKeyNames[i] == name) return static_cast<int>(i);
    if (report) ReportUnknown("key", name);
    return -1;
}

float InputService::GetAxis(std::string_view axis) {
    int i = AxisIndex(axis, true);
    return i < 0 ? 0.0f : axes_[i].value;
}

float InputService::GetAxisRaw(std::string_view axis) {
    return GetAxis(axis);
}

bool InputService::OnScreen(std::string_view source) {
    return source == kJoystick || source == kVirtualKey;
}

// Values are not added up. On equal strength the source listed first stays, so -1 followed by 1
// gives -1; with no sources the value is 0.
void InputService::Recompute(Axis& a) {
    a.value = 0.0f;
    for (const auto& s : a.sources)
        if (std::fabs(s.second) > std::fabs(a.value)) a.value = s.second;
}

void InputService::SetMovementLive(bool live) {
    if (live == movementLive_) return;
    movementLive_ = live;
    if (live) return;
    ++movementShuts_;
    for (size_t i = 0; i < kAxisCount; ++i) {
        if (!Movement(i)) continue;
        std::erase_if(axes_[i].sources, [](const auto& s) { return !OnScreen(s.first); });
        Recompute(axes_[i]);
    }
    std::erase_if(queue_, [](const KeyEvent& e) { return !OnScreen(e.source); });
    // Releases are queued rather than taken out of heldBy here, so BeginFrame can still see the
    // key go from held to up.
    for (size_t k = 0; k < kKeyCount; ++k)
        for (const auto& holder : keys_[k].heldBy)
            if (!OnScreen(holder)) queue_.push_back({k, holder, false});
}

bool InputService::SetAxis(std::string_view axis, float value, std::string_view source) {
    int i = AxisIndex(axis, true);
    if (i < 0) return false;
    if (!std::isfinite(value)) {
        Log::Error("Input: ignored a non-finite value for axis '" + std::string(axis) + "'");
        return false;
    }
    // Zeroed rather than refused, so the code below also drops any value this source had set
    // before.
    if (!movementLive_ && Movement(static_cast<size_t>(i)) && !OnScreen(source)) value = 0.0f;
    Axis& a = axes_[i];
    auto it = std::find_if(a.sources.begin(), a.sources.end(),
                           [&](const auto& s) { return s.first == source; });
    if (value == 0.0f) {
        if (it != a.sources.end()) a.sources.erase(it);
    } else if (it != a.sources.end()) {
        it->second = value;
    } else {
        a.sources.emplace_back(std::string(source), value);
    }
    Recompute(a);
    return true;
}

bool InputService::GetKey(std::string_view key) {
    int i = KeyIndex(key, true);
    return i >= 0 && keys_[i].held;
}

bool InputService::GetKeyDown(std::string_view key) {
    int i = KeyIndex(key, true);
    return i >= 0 && keys_[i].down;
}

bool InputService::GetKeyUp(std::string_view key) {
    int i = KeyIndex(key, true);
    return i >= 0 && keys_[i].up;
}

bool InputService::PressKey(std::string_view key, std::string_view source) {
    int i = KeyIndex(key, true);
    if (i < 0) return false;
    if (!movementLive_ && !OnScreen(source)) return true;  // heard, and ignored
    queue_.push_back({static_cast<size_t>(i), std::string(source), true});
    return true;
}

bool InputService::ReleaseKey(std::string_view key, std::string_view source) {
    int i = KeyIndex(key, true);
    if (i < 0) return false;
    queue_.push_back({static_cast<size_t>(i), std::string(source), false});
    return true;
}

// With movement shut, a script's press is ignored but its release is still queued; it then finds
// nothing of that source to erase from heldBy.
bool InputService::TapKey(std::string_view key, std::string_view source) {
    return PressKey(key, source) && ReleaseKey(key, source);
}

void InputService::ReleaseSource(std::string_view source) {
    for (size_t i = 0; i < kAxisCount; ++i)
        SetAxis(kAxisNames[i], 0.0f, source);
    // Pending events go first; a press left in the queue would be taken as a new hold, putting off
    // the release queued below.
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&](const KeyEvent& e) { return e.source == source; }),
                 queue_.end());
    for (size_t k = 0; k < kKeyCount; ++k)
        if (keys_[k].heldBy.count(std::string(source)))
            queue_.push_back({k, std::string(source), false});
}

void InputService::BeginFrame() {
    // Has to come before the queue is read, so that releases queued by a shut take effect in this
    // same frame.
    if (movementCheck_) SetMovementLive(movementCheck_());
    std::array<bool, kKeyCount> wasHeld{};
    for (size_t k = 0; k < kKeyCount; ++k)
        wasHeld[k] = keys_[k].held;

    // A release of a press made in the same batch waits for the next frame, so that a short
    // tap is never lost between two frames.
    std::vector<KeyEvent> carry;
    std::set<std::pair<size_t, std::string>> pressedNow;
    for (auto& e : queue_) {
        auto id = std::make_pair(e.key, e.source);
        Key& key = keys_[e.key];
        if (e.press) {
            key.heldBy.insert(e.source);
            pressedNow.insert(id);
            // Pressed again after a tap in this batch: the latest word is "held".
            carry.erase(std::remove_if(carry.begin(), carry.end(),
                                       [&](const KeyEvent& c) {
                                           return c.key == e.key && c.source == e.source;
                                       }),
                        carry.end());
        } else if (pressedNow.count(id)) {
            // For a key nobody held, press and release queued together give held and down now;
            // next frame pressedNow starts empty, so the carried release goes through and gives
            // up.
            carry.push_back(std::move(e));
        } else {
            key.heldBy.erase(e.source);
        }
    }
    queue_ = std::move(carry);

    for (size_t k = 0; k < kKeyCount; ++k) {
        Key& key = keys_[k];
        // Edges belong to the key, not to a source: a second source joining a held key gives no
        // new down, and up waits until the last one lets go.
        key.held = !key.heldBy.empty();
        key.down = key.held && !wasHeld[k];
        key.up = !key.held && wasHeld[k];
    }
}

}  // namespace bw
