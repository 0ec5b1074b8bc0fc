// Banner views that share a corner of the screen are laid out side by side: the big banner keeps
// its anchor, the smaller view moves no further than it must and stays on screen.
#include <gtest/gtest.h>

#include <vector>

#include "app/AdViews.h"
#include "engine/ui/UICovers.h"

namespace {

using bw::UIRect;

TEST(AdViewsTest, ViewsThatWouldOverlapAreSeparatedTheShortestWay) {
    struct Case {
        const char* what;
        glm::vec2 screen;
        std::vector<UIRect> anchored;
        std::vector<UIRect> want;
    } cases[] = {
        // The shipped banners at 720p: bottom centre and bottom right share 50 pixels.
        {"720p, banner slides left",
         {1280, 720},
         {{400, 645, 480, 75}, {830, 345, 450, 375}},
         {{350, 645, 480, 75}, {830, 345, 450, 375}}},
        {"4:3, the same slide, longer",
         {960, 720},
         {{240, 645, 480, 75}, {510, 345, 450, 375}},
         {{30, 645, 480, 75}, {510, 345, 450, 375}}},
        {"order of the list does not pick who moves",
         {1280, 720},
         {{830, 345, 450, 375}, {400, 645, 480, 75}},
         {{830, 345, 450, 375}, {350, 645, 480, 75}}},
        // No room beside it: the banner climbs over the big one instead.
        {"narrow screen, banner above",
         {600, 720},
         {{60, 645, 480, 75}, {150, 345, 450, 375}},
         {{60, 270, 480, 75}, {150, 345, 450, 375}}},
        {"apart already: nothing moves",
         {1280, 720},
         {{400, 645, 480, 75}, {0, 0, 450, 375}},
         {{400, 645, 480, 75}, {0, 0, 450, 375}}},
        // Wider than the screen: it stays where its anchor put it, there is nowhere better.
        {"an ad bigger than the screen stays",
         {400, 300},
         {{-40, 225, 480, 75}, {-50, 0, 450, 300}},
         {{-40, 225, 480, 75}, {-50, 0, 450, 300}}},
    };
    for (const auto& c : cases) {
        std::vector<UIRect> got = AdViews::Separate(c.anchored, c.screen);
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST(AdViewsTest, ThreeViewsInACornerAllEndUpApartAndOnScreen) {
    const glm::vec2 screen(1280, 720);
    std::vector<UIRect> got = AdViews::Separate(
        {{830, 645, 450, 75}, {830, 345, 450, 375}, {800, 600, 480, 120}}, screen);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], (UIRect{830, 345, 450, 375})) << "the biggest keeps its anchor";
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_GE(got[i].x, 0.0f);
        EXPECT_GE(got[i].y, 0.0f);
        EXPECT_LE(got[i].xMax(), screen.x);
        EXPECT_LE(got[i].yMax(), screen.y);
        for (size_t j = i + 1; j < got.size(); ++j)
            EXPECT_FALSE(bw::UICovers::Overlap(got[i], got[j])) << i << " and " << j;
    }
}

}  // namespace
