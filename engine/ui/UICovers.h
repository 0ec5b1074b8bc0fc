#pragma once
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FoundObjects.h"
#include "engine/ui/UIRect.h"

namespace bw {

class UIKeepClear;

// The parts of the screen that something outside the UI draws over it (ad views, for one).
// The application names a source; layout asks it whenever it lays out, so a view that came up
// in this frame is already known. Rectangles are screen pixels, origin top-left, y down.
class UICovers : public EngineService {
public:
    using Source = std::function<std::vector<UIRect>(glm::vec2 screen)>;

    // Lays out every shown UIKeepClear once more just before each frame is drawn, so covers
    // that came up late in the frame are already dodged.
    explicit UICovers(Engine& engine);

    void SetSource(Source source) { source_ = std::move(source); }
    // Whether every shown UIKeepClear is laid out just before drawing.
    bool LaysOutBeforeDrawing() const { return static_cast<bool>(source_); }
    std::vector<UIRect> Current(glm::vec2 screen) const;
    // The current engine's covers on its screen; none when no engine runs or nothing is set.
    static std::vector<UIRect> Now();

    static bool Overlap(const UIRect& a, const UIRect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    }

private:
    void LayoutKeepClear(Engine& engine);

    Source source_;
    // Every UIKeepClear, shown or not, in scene order; looked up again only when components
    // were added, since a scan of the whole scene every frame costs more than the layout.
    FoundObjects<UIKeepClear> keepClear_;
};

}  // namespace bw
