#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bw {
class Engine;
class UIButton;
class UISlider;
class UIText;
}  // namespace bw

// What a player would notice over a whole run, measured on every drawn frame: how often the
// walking camera loses sight of the teacher (the line from the camera to her chest runs into
// a solid), and how often an ad view lies over a control the player may use (a visible,
// enabled button or slider, or a visible text) or over another ad view.
class PlayMetrics {
public:
    struct Figures {
        int gameplayFrames = 0;  // frames drawn from the walking camera with the teacher out
        int blockedFrames = 0;
        double longestBlocked = 0.0;          // seconds of consecutive blocked frames
        int overlapFrames = 0;                // frames with at least one control under an ad
        int overlaps = 0;                     // controls under an ad, summed over frames
        std::vector<std::string> overlapped;  // the first few controls found under an ad
        int stackedFrames = 0;                // frames with one ad view over another
        double blockedShare() const {
            return gameplayFrames > 0 ? static_cast<double>(blockedFrames) / gameplayFrames : 0.0;
        }
    };

    // Measures from now on, after every frame's late update.
    explicit PlayMetrics(bw::Engine& engine);

    const Figures& figures() const { return *figures_; }
    // Three lines: "camera: ...", "ads: ..." and "ad views: ...".
    std::vector<std::string> Lines() const;
    void Print(FILE* out) const;
    // The same lines to the log (scripted runs, whose standard output may carry the trace).
    void Log() const;

    // This frame's two measures, as the hook takes them.
    static bool TeacherHidden();
    static std::vector<std::string> ControlsUnderAds();
    static bool AdViewsStacked();
    // The same among the given controls (shown ones count; the rest are passed over).
    static std::vector<std::string> ControlsUnderAds(const std::vector<bw::UIButton*>& buttons,
                                                     const std::vector<bw::UISlider*>& sliders,
                                                     const std::vector<bw::UIText*>& texts);

private:
    struct State;
    std::shared_ptr<Figures> figures_;
    std::shared_ptr<State> state_;
};
