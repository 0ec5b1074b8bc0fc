#include <gtest/gtest.h>

#include "engine/ui/UICovers.h"
#include "engine/ui/UIKeepClear.h"
#include "engine/ui/UIRow.h"
#include "engine/ui/UiFixture.h"

namespace {

using bw::UIRect;

// The big banner of a 1280 x 720 screen in its bottom-right corner.
constexpr UIRect kBigBanner{830, 345, 450, 375};

struct KeepClearTest : uitest::UiFixture {
    std::vector<UIRect> covers;
    bw::SceneObject* canvas = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        engine.Service<bw::UICovers>().SetSource([this](glm::vec2) { return covers; });
        canvas = MakeCanvas("Canvas");
    }
    void Frame() { engine.Frame(1.0 / 60.0); }
    static bool Clear(const UIRect& r, const std::vector<UIRect>& cs) {
        for (const auto& c : cs)
            if (bw::UICovers::Overlap(r, c)) return false;
        return true;
    }
    static bool OnScreen(const UIRect& r) {
        return r.x >= 0 && r.y >= 0 && r.xMax() <= 1280 && r.yMax() <= 720;
    }
};

TEST_F(KeepClearTest, StepsOutOfTheWayTheShortestWayAndBackWhenTheCoverGoes) {
    struct Case {
        const char* what;
        glm::vec2 pos, size;  // from the canvas centre, y up
        std::vector<UIRect> covers;
        bool moves;
    } cases[] = {
        {"a button under the big banner", {500, -250}, {200, 90}, {kBigBanner}, true},
        {"the exit panel's right edge", {0, 0}, {720, 420}, {kBigBanner}, true},
        {"a panel under two banners",
         {0, -40},
         {720, 420},
         {kBigBanner, {400, 645, 480, 75}},
         true},
        {"a button the banner misses", {-400, 200}, {200, 90}, {kBigBanner}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        covers.clear();
        auto* o = MakeRect(canvas, c.what, c.pos, c.size);
        auto* keep = o->AddComponent<bw::UIKeepClear>();
        Frame();
        const UIRect home = bw::RectTransform::ScreenRectOf(o);
        covers = c.covers;
        Frame();
        const UIRect moved = bw::RectTransform::ScreenRectOf(o);
        EXPECT_TRUE(Clear(moved, covers));
        EXPECT_TRUE(OnScreen(moved));
        EXPECT_EQ(keep->scale(), 1.0f);
        EXPECT_EQ(moved.width, home.width);
        EXPECT_EQ(c.moves, moved != home);
        covers.clear();
        Frame();
        EXPECT_EQ(bw::RectTransform::ScreenRectOf(o), home) << "back where it was designed";
        bw::Destroy(o);
        Frame();
    }
}

TEST_F(KeepClearTest, ShrinksOnlyWhenNoPlaceFitsAndMovesAPanelsContentAsOneBlock) {
    // A dimmed backdrop over the whole screen, a frame and a button on it.
    auto* backdrop = MakeRect(canvas, "Panel", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* frame = MakeRect(backdrop, "Frame", {0, 0}, {1000, 600});
    bw::UIButton* ok = MakeButton(backdrop, "Ok", {300, -200}, {260, 90});
    // A button that keeps clear on its own too (as on the complete panel), laid out before its
    // panel, moves only with the block, not a second time on top of it.
    ok->gameObject()->AddComponent<bw::UIKeepClear>();
    auto* keep = backdrop->AddComponent<bw::UIKeepClear>();
    keep->content = true;
    Frame();
    const UIRect frameHome = bw::RectTransform::ScreenRectOf(frame);
    const UIRect okHome = bw::RectTransform::ScreenRectOf(ok->gameObject());
    covers = {kBigBanner};
    Frame();
    const UIRect f = bw::RectTransform::ScreenRectOf(frame);
    const UIRect b = bw::RectTransform::ScreenRectOf(ok->gameObject());
    EXPECT_LT(keep->scale(), 1.0f) << "1000 wide does not fit beside a 450 wide banner";
    EXPECT_GE(keep->scale(), keep->minScale);
    EXPECT_TRUE(Clear(f, covers));
    EXPECT_TRUE(Clear(b, covers));
    EXPECT_TRUE(OnScreen(f));
    // The button keeps its place on the frame.
    EXPECT_NEAR((b.center().x - f.x) / f.width, (okHome.center().x - frameHome.x) / frameHome.width,
                1e-3f);
    EXPECT_NEAR((b.center().y - f.y) / f.height,
                (okHome.center().y - frameHome.y) / frameHome.height, 1e-3f);
    EXPECT_EQ(bw::RectTransform::ScreenRectOf(backdrop), (UIRect{0, 0, 1280, 720}))
        << "the backdrop stays";
    // The block still answers taps where it is drawn.
    EXPECT_TRUE(ui.TapAt(b.center()));

    // Nothing fits at all: it stays where it was designed rather than half off the screen.
    covers = {{0, 0, 1280, 720}};
    Frame();
    EXPECT_EQ(bw::RectTransform::ScreenRectOf(frame), frameHome);
}

}  // namespace

namespace {

struct RowTest : uitest::UiFixture {};

TEST_F(RowTest, TheShownItemsStayCentredWhenOneIsHidden) {
    auto* canvas = MakeCanvas("Canvas");
    auto* panel = MakeRect(canvas, "Panel", {0, 0}, {800, 400});
    auto* row = panel->AddComponent<bw::UIRow>();
    row->spacing = 40;
    std::vector<bw::SceneObject*> buttons;
    for (const char* name : {"Home", "Again", "Next"}) {
        buttons.push_back(MakeButton(panel, name, {0, -170}, {180, 90})->gameObject());
        row->items.push_back(buttons.back());
    }
    auto xs = [&] {
        std::vector<float> out;
        for (auto* b : buttons)
            if (b->activeSelf())
                out.push_back(b->GetComponent<bw::RectTransform>()->anchoredPosition.x);
        return out;
    };
    engine.Frame(1.0 / 60.0);
    EXPECT_EQ(xs(), (std::vector<float>{-220, 0, 220}));
    buttons[2]->SetActive(false);
    engine.Frame(1.0 / 60.0);
    EXPECT_EQ(xs(), (std::vector<float>{-110, 110}));
    EXPECT_EQ(buttons[0]->GetComponent<bw::RectTransform>()->anchoredPosition.y, -170.0f);
}

}  // namespace
