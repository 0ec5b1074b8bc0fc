#include "app/AdViews.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/UICovers.h"
#include "sdks/ads_primary/PrimaryAds.h"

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
            at = glm::vec2(static_cast<float>(b.x), static_cast<float>(b.y)) * d;
        } else {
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
    return out;
}

void AdViews::Install(bw::Engine& engine) {
    engine.Service<bw::UICovers>().SetSource([](glm::vec2 screen) { return Banners(screen); });
}
