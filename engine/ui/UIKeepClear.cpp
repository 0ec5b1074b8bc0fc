#include "engine/ui/UIKeepClear.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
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

UIRect Shifted(const UIRect& r, glm::vec2 d) {
    return {r.x + d.x, r.y + d.y, r.width, r.height};
}

UIRect Grown(const UIRect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

UIRect Union(const UIRect& a, const UIRect& b) {
    glm::vec2 lo = glm::min(a.min(), b.min()), hi = glm::max(a.max(), b.max());
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// What an element shows: its own rectangle and those of its shown children (a label that
// hangs below its icon), as one box; empty when nothing of it has a size.
bool SubtreeRect(SceneObject* o, UIRect& out, bool& any) {
    if (!o->activeInHierarchy()) return any;
    if (o->GetComponent<RectTransform>()) {
        UIRect r = RectTransform::ScreenRectOf(o);
        if (r.width > 0.0f && r.height > 0.0f) {
            out = any ? Union(out, r) : r;
            any = true;
        }
    }
    for (const auto& c : o->children())
        if (SceneObject* child = c.get()) SubtreeRect(child, out, any);
    return any;
}

// Screen pixels (y down) per unit of the object's parent.
float PixelsPerUnit(RectTransform& rt) {
    const glm::mat4 up = RectTransform::LocalToScreenOf(rt.gameObject()->parent());
    return glm::length(glm::vec2(up[0]));
}

glm::vec2 PivotPixel(RectTransform& rt, float screenHeight) {
    const glm::vec2 p(rt.localToScreen() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    return {p.x, screenHeight - p.y};
}

}  // namespace

std::vector<RectTransform*> UIKeepClear::Targets() {
    std::vector<RectTransform*> out;
    if (!content) {
        if (auto* rt = GetComponent<RectTransform>()) out.push_back(rt);
        return out;
    }
    for (const auto& child : gameObject()->children()) {
        SceneObject* c = child.get();
        auto* rt = c ? c->GetComponent<RectTransform>() : nullptr;
        // What stretches with the backdrop is backdrop too.
        if (rt && rt->anchorMin == rt->anchorMax) out.push_back(rt);
    }
    return out;
}

void UIKeepClear::Restore() {
    for (Moved& m : moved_) {
        RectTransform* rt = m.rect.get();
        if (!rt) continue;
        rt->Sync();
        // Placed anew by its own code since (a tracking icon): that place is the one to keep.
        if (rt->anchoredPosition == m.placed) rt->anchoredPosition -= m.applied;
        if (scale_ != 1.0f) {
            rt->transform().setLocalScale(m.designScale);
        }
        rt->Sync();
    }
    moved_.clear();
    shift_ = glm::vec2(0.0f);
    scale_ = 1.0f;
}

void UIKeepClear::LateUpdate() {
    if (Engine::HasCurrent())
        if (UICovers* c = Engine::Current().FindService<UICovers>(); c && c->LaysOutBeforeDrawing())
            return;
    Layout();
}

void UIKeepClear::Layout() {
    Layout(UICovers::Now());
}

void UIKeepClear::Layout(const std::vector<UIRect>& covers) {
    // Back to the designer's place first, so the search starts from it every time.
    Restore();
    // Inside a panel that moves its content as one block, the block places this too; a move
    // of its own would come on top of the block's.
    for (SceneObject* up = gameObject()->parent(); up; up = up->parent())
        if (auto* block = up->GetComponent<UIKeepClear>();
            block && block->content && block->isActiveAndEnabled())
            return;
    if (covers.empty()) return;

    std::vector<RectTransform*> targets = Targets();
    bool any = false;
    UIRect base;
    {
        RectTransform::MeasureScope measuring;
        for (RectTransform* rt : targets)
            SubtreeRect(rt->gameObject(), base, any);
    }
    if (!any) return;
    bool hit = false;
    for (const UIRect& c : covers)
        hit = hit || UICovers::Overlap(base, c);
    if (!hit) return;

    const glm::vec2 screen = UIService::ScreenSize();
    const float gap = margin * screen.y / 720.0f;
    const UIRect room{gap, gap, screen.x - 2 * gap, screen.y - 2 * gap};
    const glm::vec2 about = base.center();

    // Candidate moves line an edge up against a cover's far side or the screen's edge; the
    // shortest one that leaves everything clear wins, at the largest scale that has one.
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
                const UIRect m = Shifted(r, {dx, dy});
                // A move may not push it off the screen (it may stay as far off as it was).
                if ((dx < 0 && m.x < room.x - 0.5f) || (dx > 0 && m.xMax() > room.xMax() + 0.5f) ||
                    (dy < 0 && m.y < room.y - 0.5f) || (dy > 0 && m.yMax() > room.yMax() + 0.5f))
                    continue;
                bool clear = true;
                for (const UIRect& c : covers)
                    clear = clear && !UICovers::Overlap(m, c);
                if (!clear) continue;
                best = cost;
                pick = {dx, dy};
            }
        if (std::isinf(best)) continue;

        for (RectTransform* rt : targets) {
            const float unit = PixelsPerUnit(*rt);
            if (unit <= 0.0f) continue;
            Moved m{rt, glm::vec2(0.0f), rt->transform().localScale()};
            // Each piece keeps its place in the block: scaled about the block's centre.
            const glm::vec2 p = PivotPixel(*rt, screen.y);
            const glm::vec2 to = about + (p - about) * s + pick;
            m.applied = glm::vec2(to.x - p.x, -(to.y - p.y)) / unit;
            rt->anchoredPosition += m.applied;
            if (s != 1.0f) {
                rt->transform().setLocalScale(m.designScale * glm::vec3(s, s, 1.0f));
            }
            rt->Sync();
            m.placed = rt->anchoredPosition;
            moved_.push_back(m);
        }
        shift_ = pick;
        scale_ = s;
        return;
    }
    // Nowhere to go: better where the designer put it than half off the screen.
}

BW_REGISTER_COMPONENT(UIKeepClear)

}  // namespace bw
