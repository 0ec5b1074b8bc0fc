#include "engine/ui/UIKeepClear.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICovers.h"
#include "engine/ui/UIService.h"

namespace bw {
namespace {

UIRect Scaled(const UIRect& r, glm::vec2 about, float s) {
    glm::vec2 lo = about + (r.min() - about) * s;
    return {lo.x, lo.y, r.width * s, r.height * s};
}

UIRect Moved(const UIRect& r, glm::vec2 d) {
    return {r.x + d.x, r.y + d.y, r.width, r.height};
}

UIRect Grown(const UIRect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

}  // namespace

void UIKeepClear::Layout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Transform& t = transform();

    // Back to the designer's place first, so the search starts from it every time.
    rt->anchoredPosition -= applied_;
    applied_ = glm::vec2(0.0f);
    shift_ = glm::vec2(0.0f);
    if (scale_ != 1.0f) {
        t.localScale = designScale_;
        t.Touch();
    } else {
        designScale_ = t.localScale;
    }
    scale_ = 1.0f;
    rt->Sync();

    const std::vector<UIRect> covers = UICovers::Now();
    if (covers.empty()) return;
    const glm::vec2 screen = UIService::ScreenSize();
    const float gap = margin * screen.y / 720.0f;
    const UIRect base = rt->screenRect();
    if (base.width <= 0.0f || base.height <= 0.0f) return;
    bool hit = false;
    for (const UIRect& c : covers)
        hit = hit || UICovers::Overlap(base, c);
    if (!hit) return;

    const glm::mat4 toScreen = rt->localToScreen();
    const glm::vec2 pivotPx(toScreen * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    const glm::vec2 about(pivotPx.x, screen.y - pivotPx.y);
    const UIRect room{gap, gap, screen.x - 2 * gap, screen.y - 2 * gap};

    // Candidate moves line each edge up against a cover's far side (or the screen's edge);
    // the shortest one that leaves everything clear wins.
    for (float s = 1.0f; s >= minScale - 1e-4f; s -= 0.05f) {
        const UIRect r = Scaled(base, about, s);
        std::vector<float> xs{0.0f, room.x - r.x, room.xMax() - r.xMax()};
        std::vector<float> ys{0.0f, room.y - r.y, room.yMax() - r.yMax()};
        for (const UIRect& c0 : covers) {
            const UIRect c = Grown(c0, gap);
            xs.push_back(c.x - r.xMax());
            xs.push_back(c.xMax() - r.x);
            ys.push_back(c.y - r.yMax());
            ys.push_back(c.yMax() - r.y);
        }
        float best = std::numeric_limits<float>::infinity();
        glm::vec2 pick(0.0f);
        for (float dx : xs)
            for (float dy : ys) {
                const float cost = std::hypot(dx, dy);
                if (cost >= best) continue;
                const UIRect m = Moved(r, {dx, dy});
                // On screen (or no worse than it was), and clear of every cover.
                if ((m.x < room.x - 0.5f && dx < 0) || (m.xMax() > room.xMax() + 0.5f && dx > 0) ||
                    (m.y < room.y - 0.5f && dy < 0) || (m.yMax() > room.yMax() + 0.5f && dy > 0))
                    continue;
                bool clear = true;
                for (const UIRect& c : covers)
                    clear = clear && !UICovers::Overlap(m, c);
                if (!clear) continue;
                best = cost;
                pick = {dx, dy};
            }
        if (std::isinf(best)) continue;

        scale_ = s;
        if (s != 1.0f) {
            t.localScale = designScale_ * glm::vec3(s, s, 1.0f);
            t.Touch();
        }
        shift_ = pick;
        // Pixels into the parent's units (y up there).
        SceneObject* parent = gameObject()->parent();
        const glm::mat4 up = RectTransform::LocalToScreenOf(parent);
        const float unit = glm::length(glm::vec2(up[0]));
        if (unit > 0.0f) applied_ = glm::vec2(pick.x, -pick.y) / unit;
        rt->anchoredPosition += applied_;
        rt->Sync();
        return;
    }
    // Nowhere to go: better where the designer put it than half off the screen.
}

BW_REGISTER_COMPONENT(UIKeepClear)

}  // namespace bw
