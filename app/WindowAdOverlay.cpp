/*
 * Draws the ad networks' banners and full-screen ad over the game and takes the presses that fall
 * on them. The code keeps no state of its own: Showing() asks the networks afresh on each call and
 * turns either one's answer into a FullScreen, and drawing, closing and hit testing work from that
 * answer. Boxes are in pixels with y down, and Fill and Label flip them just before painting. Draw
 * and Press take their rectangles from the same helpers, BannerBoxes and CloseButton, so what is
 * seen and what can be pressed stay in step.
 */
#include "app/WindowAdOverlay.h"

#include "app/AdViews.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/gl/Renderer.h"
#include "sdks/ads_primary/PrimaryAds.h"
#include "sdks/ads_secondary/SecondaryAds.h"

namespace {

using Box = WindowAdOverlay::Box;

float Density(glm::vec2 screen) {
    return AdViews::Density(screen);
}

std::vector<Box> BannerBoxes(glm::vec2 screen) {
    std::vector<Box> out;
    for (const bw::UIRect& r : AdViews::Banners(screen))
        out.push_back({r.min(), r.max()});
    return out;
}

// Screen boxes are y down; the painter is y up.
glm::vec2 Up(glm::vec2 p, glm::vec2 screen) {
    // On a screen 720 high, y 16 near the top becomes 704. Applying it twice gives the first point
    // back.
    return {p.x, screen.y - p.y};
}

void Fill(bw::Renderer& r, const Box& b, glm::vec2 screen, glm::vec4 color) {
    // The flip swaps which corner has the smaller y: a box from y 16 to 56 on a 720 high screen
    // gives 704 and 664. Taking the component-wise min and max restores a proper rectangle.
    glm::vec2 a = Up(b.min, screen), c = Up(b.max, screen);
    r.painter().Rect(glm::min(a, c), glm::max(a, c), color);
}

void Label(bw::Renderer& r, const std::string& text, const Box& b, glm::vec2 screen, float px,
           bw::TextAnchor align, glm::vec4 color, bool bold) {
    glm::vec2 a = Up(b.min, screen), c = Up(b.max, screen);
    r.ui().DrawText(text, glm::min(a, c), glm::max(a, c), px, align, color, bold);
}

struct FullScreen {
    std::string title;
    std::string detail;
    double duration = 0.0;
    double remaining = 0.0;
    bool rewarded = false;
    bool test = false;
};

// The primary network is asked first, and the secondary one only when the primary shows nothing,
// so at most one ad is described even if both have one up. Close() tries them in the same order.
std::optional<FullScreen> Showing() {
    if (auto p = primaryads::PrimaryAds::ShowingAd()) {
        FullScreen f;
        f.rewarded = p->format == primaryads::AdFormat::Rewarded;
        // Any primary format other than rewarded or app open is titled as an interstitial.
        f.title = f.rewarded                                   ? "Rewarded video"
                  : p->format == primaryads::AdFormat::AppOpen ? "App open ad"
                                                               : "Interstitial";
        f.detail = p->unit;
        f.duration = p->duration;
        f.remaining = p->remaining;
        f.test = p->test;
        return f;
    }
    if (auto s = secondaryads::SecondaryAds::ShowingAd()) {
        FullScreen f;
        // This network gives its format as text, and only the exact string "rewarded" counts.
        f.rewarded = s->format == "rewarded";
        f.title = f.rewarded ? "Rewarded video" : "Interstitial";
        f.detail = s->placement;
        f.duration = s->duration;
        f.remaining = s->remaining;
        f.test = s->test;
        return f;
    }
    return std::nullopt;
}

}  // namespace

Box WindowAdOverlay::CloseButton(glm::vec2 screen) {
    float d = Density(screen);
    glm::vec2 size(110.0f * d, 40.0f * d);
    // Sits 16 density units in from the top right corner. At density 1 on a 1280 wide screen the
    // box runs from x 1154 to 1264 and from y 16 to 56.
    glm::vec2 at(screen.x - size.x - 16.0f * d, 16.0f * d);
    return {at, at + size};
}

void WindowAdOverlay::Draw(bw::Renderer& r, glm::vec2 screen) {
    float d = Density(screen);
    const glm::vec4 ink(0.12f, 0.12f, 0.16f, 1.0f);
    r.painter().Begin(screen);
    const auto& banners = primaryads::PrimaryAds::Banners();
    std::vector<Box> boxes = BannerBoxes(screen);
    size_t k = 0;
    for (const auto& b : banners) {
        if (!b.visible || !b.hasAd) continue;
        // k moves on only for banners that pass the test above, so the boxes must come from
        // AdViews in the same order and for the same banners as this loop accepts.
        Box box = boxes[k++];
        Fill(r, box, screen, {0.25f, 0.27f, 0.32f, 1.0f});
        Box inner{box.min + glm::vec2(2.0f), box.max - glm::vec2(2.0f)};
        Fill(r, inner, screen, {0.97f, 0.96f, 0.9f, 1.0f});
        float h = box.max.y - box.min.y;
        // Text is 30% of the banner's height within limits. At density 1 a height of 50 gives 15,
        // a height of 20 is raised to 9 and a height of 100 is held at 28.
        float px = std::clamp(h * 0.3f, 9.0f, 28.0f * d);
        // A badge in the corner says what it is, as the networks' own banners do.
        std::string badge = b.test ? "Test Ad" : "Ad";
        // The badge's width follows its text: with px 15, "Test Ad" gets 63 pixels and "Ad" gets
        // 27, both 19.5 high.
        Box tag{inner.min, {inner.min.x + px * (b.test ? 4.2f : 1.8f), inner.min.y + px * 1.3f}};
        Fill(r, tag, screen, {0.93f, 0.55f, 0.12f, 1.0f});
        Label(r, badge, tag, screen, px * 0.8f, bw::TextAnchor::MiddleCenter, {1, 1, 1, 1}, true);
        Label(r,
              b.test ? "Test banner " + std::to_string(b.size.width) + " x " +
                           std::to_string(b.size.height)
                     : "Advertisement",
              inner, screen, px, bw::TextAnchor::MiddleCenter, ink, false);
    }
    // Comes after the banners so that the almost opaque backdrop covers them.
    if (auto f = Showing()) {
        Fill(r, {{0.0f, 0.0f}, screen}, screen, {0.05f, 0.06f, 0.09f, 0.94f});
        // On a 1280 x 720 screen at density 1 both caps apply: 896 x 432 becomes 700 x 380,
        // centred with its corner at (290, 170).
        glm::vec2 card(std::min(screen.x * 0.7f, 700.0f * d),
                       std::min(screen.y * 0.6f, 380.0f * d));
        glm::vec2 at = (screen - card) * 0.5f;
        Box box{at, at + card};
        Fill(r, box, screen, {0.95f, 0.95f, 0.97f, 1.0f});
        Box head{box.min, {box.max.x, box.min.y + card.y * 0.22f}};
        Fill(r, head, screen,
             f->test ? glm::vec4(0.85f, 0.45f, 0.1f, 1.0f) : glm::vec4(0.2f, 0.45f, 0.8f, 1.0f));
        Label(r, f->test ? "Test Ad" : "Advertisement", head, screen, card.y * 0.09f,
              bw::TextAnchor::MiddleCenter, {1, 1, 1, 1}, true);
        Box body{{box.min.x, head.max.y}, {box.max.x, box.max.y - card.y * 0.3f}};
        Label(r, f->title + "\n" + f->detail, body, screen, card.y * 0.07f,
              bw::TextAnchor::MiddleCenter, ink, false);
        // Rounded up, so 0.2 s left still reads "1 s" and a zero is not shown while time remains.
        int secs = static_cast<int>(std::ceil(std::max(0.0, f->remaining)));
        std::string count;
        if (f->remaining > 0.0)
            count = (f->rewarded ? "Reward in " : "Ends in ") + std::to_string(secs) + " s";
        else
            count = "Ad finished";
        Box foot{{box.min.x, box.max.y - card.y * 0.3f}, box.max};
        Label(r, count, foot, screen, card.y * 0.075f, bw::TextAnchor::MiddleCenter, ink, true);
        // Progress of the countdown along the card's bottom edge.
        float done =
            f->duration > 0.0
                ? static_cast<float>(std::clamp(1.0 - f->remaining / f->duration, 0.0, 1.0))
                : 1.0f;
        // With a duration of 30 and 7.5 remaining, done is 0.75 and the bar covers 525 of a 700
        // wide card. A duration of zero counts as complete, which also avoids dividing by it.
        Fill(r, {{box.min.x, box.max.y - 8.0f * d}, {box.min.x + card.x * done, box.max.y}}, screen,
             {0.3f, 0.75f, 0.35f, 1.0f});
        Box close = CloseButton(screen);
        Fill(r, close, screen, {0.85f, 0.85f, 0.88f, 1.0f});
        Label(r, f->rewarded && f->remaining > 0.0 ? "Skip" : "Close", close, screen,
              (close.max.y - close.min.y) * 0.45f, bw::TextAnchor::MiddleCenter, ink, true);
    }
    r.painter().End();
}

void WindowAdOverlay::Update() {
    // Only a rewarded ad is ended here; when nothing is showing, the test stops before f is read.
    if (auto f = Showing(); f && f->rewarded && f->remaining <= 0.0) Close();
}

bool WindowAdOverlay::Modal() {
    return Showing().has_value();
}

bool WindowAdOverlay::Close() {
    // The secondary network is called only when the primary reports that it closed nothing, so one
    // call ends no more than one ad.
    return primaryads::PrimaryAds::CloseShowingAd() || secondaryads::SecondaryAds::CloseShowingAd();
}

bool WindowAdOverlay::Press(glm::vec2 p, glm::vec2 screen) {
    // Must come before the banner test: a banner hidden under the full-screen ad would otherwise
    // be able to answer for the press.
    if (Showing()) {
        if (CloseButton(screen).Contains(p)) Close();
        return true;  // nothing under a full-screen ad can be touched
    }
    // A press on a banner is swallowed without any further action, so it does not reach the game
    // beneath.
    for (const Box& b : BannerBoxes(screen))
        if (b.Contains(p)) return true;
    return false;
}
