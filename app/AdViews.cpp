/*
 * Turns the ad banners now showing into screen rectangles and hands them to the UI as covered
 * areas. Banners scales each visible, filled banner by Density and places it, then Separate moves
 * smaller ones off larger ones before the list is returned. Nothing is stored here: each call
 * reads the banner list afresh.
 */
#include "app/AdViews.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/Engine.h"
#include "engine/ui/UICovers.h"
#include "sdks/ads_primary/PrimaryAds.h"

// Depends on height alone: 1080 pixels high gives 2.25. The floor of 0.5 takes over below a height
// of 240, so banners keep a real size on a tiny screen.
float AdViews::Density(glm::vec2 screen) {
    return std::max(0.5f, screen.y / 720.0f * kDensityAt720);
}

std::vector<bw::UIRect> AdViews::Banners(glm::vec2 screen) {
    std::vector<bw::UIRect> out;
    const float d = Density(screen);
    for (const auto& b : primaryads::PrimaryAds::Banners()) {
        if (!b.visible || !b.hasAd) continue;
        glm::vec2 size(static_cast<float>(b.size.width) * d, static_cast<float>(b.size.height) * d);
        glm::vec2 at(0.0f);
        using A = primaryads::BannerAnchor;
        if (b.customPosition) {
            // A custom position is in the same units as the size, so it is scaled too, and the
            // anchor is ignored.
            at = glm::vec2(static_cast<float>(b.x), static_cast<float>(b.y)) * d;
        } else {
            // Worked out from the scaled size: on 1280 x 720 a 320 x 50 banner becomes 480 x 75,
            // so bottom centre puts its corner at (400, 645).
            float left = 0.0f, centre = (screen.x - size.x) * 0.5f, right = screen.x - size.x;
            float top = 0.0f, middle = (screen.y - size.y) * 0.5f, bottom = screen.y - size.y;
            switch (b.anchor) {
                case A::TopCenter:
                    at = {centre, top};
                    break;
                case A::BottomCenter:
                    at = {centre, bottom};
                    break;
                case A::TopLeft:
                    at = {left, top};
                    break;
                case A::TopRight:
                    at = {right, top};
                    break;
                case A::BottomLeft:
                    at = {left, bottom};
                    break;
                case A::BottomRight:
                    at = {right, bottom};
                    break;
                case A::Center:
                    at = {centre, middle};
                    break;
            }
        }
        out.push_back({at.x, at.y, size.x, size.y});
    }
    return Separate(std::move(out), screen);
}

std::vector<bw::UIRect> AdViews::Separate(std::vector<bw::UIRect> views, glm::vec2 screen) {
    std::vector<size_t> order(views.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Indices are sorted, not views, so the result keeps the caller's order. Being stable, the
    // sort lets the earlier of two equal areas hold its place.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return views[a].width * views[a].height > views[b].width * views[b].height;
    });
    constexpr float kSlack = 0.01f;  // rounding must not leave a hair's overlap or gap
    std::vector<bw::UIRect> placed;
    auto fits = [&](const bw::UIRect& r) {
        if (r.x < -kSlack || r.y < -kSlack || r.xMax() > screen.x + kSlack ||
            r.yMax() > screen.y + kSlack)
            return false;
        for (const bw::UIRect& p : placed)
            if (bw::UICovers::Overlap(r, p)) return false;
        return true;
    };
    for (size_t i : order) {
        bw::UIRect& v = views[i];
        if (!fits(v)) {
            // Flush against a side of a placed view; a view that is off screen already (a
            // screen smaller than the ad) is left where it was anchored.
            std::vector<bw::UIRect> tries;
            // On 1280 x 720, a 480 x 75 banner at (400, 645) meets a 450 x 375 one at (830, 345):
            // going left to x 350 moves it 50, going above moves it 375, and going right leaves
            // the screen, so left wins.
            for (const bw::UIRect& p : placed) {
                tries.push_back({p.x - v.width, v.y, v.width, v.height});
                tries.push_back({p.xMax(), v.y, v.width, v.height});
                tries.push_back({v.x, p.y - v.height, v.width, v.height});
                tries.push_back({v.x, p.yMax(), v.width, v.height});
            }
            // Pairs of sides, for a view pushed out of a corner between two others.
            const size_t single = tries.size();
            // Candidates come in fours: remainders 0 and 1 shift x, 2 and 3 shift y. Each pair
            // takes x from one kind and y from the other.
            for (size_t a = 0; a < single; ++a)
                for (size_t b = 0; b < single; ++b)
                    if ((a % 4 < 2) != (b % 4 < 2))
                        tries.push_back({(a % 4 < 2 ? tries[a] : tries[b]).x,
                                         (a % 4 < 2 ? tries[b] : tries[a]).y, v.width, v.height});
            const bw::UIRect* best = nullptr;
            float bestMove = 0.0f;
            for (const bw::UIRect& t : tries) {
                if (!fits(t)) continue;
                const float move = std::hypot(t.x - v.x, t.y - v.y);
                if (!best || move < bestMove) {
                    best = &t;
                    bestMove = move;
                }
            }
            if (best) v = *best;
        }
        // Recorded even if no candidate fitted, so later, smaller views still try to avoid it.
        placed.push_back(v);
    }
    return views;
}

void AdViews::Install(bw::Engine& engine) {
    engine.Service<bw::UICovers>().SetSource([](glm::vec2 screen) { return Banners(screen); });
}
