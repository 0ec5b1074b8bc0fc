/*
 * Exercises sliders, texts, images and sprite loading in two ways: through fields read from JSON,
 * as a scene gives them, and through plain setter calls. A probe component records the bound
 * handlers it receives in order, local vectors record code listeners, and the trace capture
 * records setter events. The trace, the log and the sprite directory are reached by static calls,
 * so a test that depends on them prepares them before its first read. The sprite tests work on
 * real files in a temporary directory.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteCache.h"

using namespace bw;
using uitest::UiFixture;
using uitest::UiProbe;

namespace {

// Middle of the 1280x720 screen in pixels, where a rectangle placed at {0, 0} in these tests has
// its centre.
constexpr glm::vec2 kCentre{640, 360};

// Captures trace events for one scope. The cleanup sits in the destructor so that it also runs
// when a failed ASSERT leaves the test early; otherwise capturing would stay on for later tests in
// the same process.
struct TraceCapture {
    TraceCapture() {
        Trace::ClearCaptured();
        Trace::SetCapture(true);
    }
    ~TraceCapture() {
        // Capturing stops before the clear, so nothing can be recorded after the list was emptied.
        Trace::SetCapture(false);
        Trace::ClearCaptured();
    }
};

}  // namespace

TEST_F(UiFixture, SliderClampsRoundsAndNotifiesOnChange) {
    auto* probe = MakeProbe();
    auto* canvas = MakeCanvas("Canvas");
    auto* obj = MakeRect(canvas, "Music", {0, 0}, {400, 40});
    // Anchors from {0, 0} to {1, 1} with no extra size make the fill span the whole slider, so its
    // width can be driven by anchorMax.x alone.
    auto* fill = MakeRect(obj, "Fill", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* slider = obj->AddComponent<UISlider>();
    // Two bindings on one event, one taking the float and one taking nothing, show that both
    // signatures can be bound and that they run in the listed order.
    ReadField(*slider, "onValueChanged",
              Json::parse(R"([{"target": "/Handlers", "call": "UiProbe.Volume"},
                              {"target": "/Handlers", "call": "UiProbe.Play_btn"}])"));
    ReadField(*slider, "fillRect", "/Canvas/Music/Fill");
    std::vector<float> heard;
    slider->valueChangedEvent.AddListener([&](float v) { heard.push_back(v); });

    // The steps build on each other. The first 0.25 notifies and the repeat does not; 7 is clamped
    // to 1 and -3 to 0; NAN leaves that 0 in place. Three changes times two bindings give the six
    // probe calls expected below.
    struct Step {
        float set;
        float want;
        bool notified;
    } steps[] = {{0.25f, 0.25f, true},
                 {0.25f, 0.25f, false},
                 {7.0f, 1.0f, true},
                 {-3.0f, 0.0f, true},
                 {NAN, 0.0f, false}};
    for (const auto& s : steps) {
        size_t before = heard.size();
        slider->SetValue(s.set);
        EXPECT_EQ(slider->value(), s.want) << s.set;
        EXPECT_EQ(heard.size(), before + (s.notified ? 1 : 0)) << s.set;
    }
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Volume0.250000", "Play", "Volume1.000000",
                                                      "Play", "Volume0.000000", "Play"}))
        << "the float method gets the value; the plain one is just called";
    EXPECT_EQ(Log::Count("UISlider /Canvas/Music: ignored a value that is not a number", true), 1);

    // The listener count stays at three, the number of notified steps above: this setter updates
    // the value and the fill but tells nobody.
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 0.5f) << "the fill follows";

    // Reversed range and whole numbers.
    slider->minValue = 10;
    slider->maxValue = 0;
    slider->wholeNumbers = true;
    // With minValue above maxValue the clamp still covers 0 to 10, while the fraction runs from
    // minValue: 3.6 rounds to 4, and (4 - 10) / (0 - 10) = 0.6. The 12 below stops at 10, the
    // larger bound.
    slider->SetValue(3.6f);
    EXPECT_EQ(slider->value(), 4.0f);
    EXPECT_NEAR(slider->normalizedValue(), 0.6f, 1e-6f);
    slider->SetValue(12);
    EXPECT_EQ(slider->value(), 10.0f);
}

TEST_F(UiFixture, SliderFollowsThePointer) {
    auto* canvas = MakeCanvas("Canvas");
    auto* slider = MakeRect(canvas, "Sound", {0, 0}, {400, 40})->AddComponent<UISlider>();
    // A range other than 0..1 keeps fraction and value apart: a press at 0.75 of the width must
    // give 1.5, and the centre would give 1.
    slider->maxValue = 2;
    ui.PointerDown(kCentre + glm::vec2(100, 0));  // three quarters along 440..840
    EXPECT_FLOAT_EQ(slider->value(), 1.5f);
    EXPECT_EQ(ui.draggedSlider(), slider);
    ui.PointerMove({0, 360});  // past the left end
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    ui.PointerUp({0, 360});
    // A drag still in progress would read 1 here, so the unchanged 0 shows that the release ended
    // it.
    ui.PointerMove(kCentre);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f) << "released";

    slider->interactable = false;
    ui.PointerDown(kCentre);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}

TEST_F(UiFixture, CodeChangesToTextsAndImagesAreTraced) {
    // Capturing starts before the objects are built, yet the counts below are exact, so creating a
    // text or an image must not produce such an event itself.
    TraceCapture capture;
    auto* canvas = MakeCanvas("Canvas");
    auto* text = MakeRect(canvas, "Coins", {0, 0}, {100, 40})->AddComponent<UIText>();
    auto* image = MakeRect(canvas, "Filler", {0, 0}, {100, 40})->AddComponent<UIImage>();

    text->SetText("120");
    text->SetText("120");
    auto texts = Trace::Captured("text");
    ASSERT_EQ(texts.size(), 2u) << "setting the same text is still an event";
    EXPECT_EQ(texts[1]["object"], "/Canvas/Coins");
    EXPECT_EQ(texts[1]["value"], "120");

    image->SetColor({1, 0, 0, 1});
    image->SetFillAmount(0.5f);
    image->SetFillAmount(3.0f);
    image->SetSprite(Sprite::Placeholder("ui/green.png"));
    image->SetSprite(nullptr);
    // One event per setter call, in call order, with the value as stored after clamping. Clearing
    // the sprite counts too and carries a JSON null instead of a path.
    auto images = Trace::Captured("image");
    ASSERT_EQ(images.size(), 5u);
    EXPECT_EQ(images[0]["object"], "/Canvas/Filler");
    EXPECT_EQ(images[0]["color"], "#ff0000ff");
    EXPECT_EQ(images[1]["fill"], 0.5);
    EXPECT_EQ(images[2]["fill"], 1.0) << "clamped";
    EXPECT_EQ(images[3]["sprite"], "ui/green.png");
    EXPECT_TRUE(images[4]["sprite"].is_null());
    EXPECT_EQ(image->fillAmount(), 1.0f);
    // Channels are clamped to 0..1, scaled by 255 and rounded: 0.2 gives 51 (33), 0.5 gives 127.5
    // and so 128 (80), 1.5 gives ff and -1 gives 00.
    EXPECT_EQ(UIGraphic::ColorText({0.2f, 0.5f, 1.5f, -1.0f}), "#3380ff00");
}

TEST_F(UiFixture, SceneFieldsUseTheirFileNames) {
    auto* canvas = MakeCanvas("Canvas");
    // The names and value forms here are the scene format: vectors as arrays, enums as camel-case
    // words, colours as hex text. Renaming a field or enum word breaks existing scenes even if the
    // C++ member keeps its name.
    ReadField(*canvas->GetComponent<Canvas>(), "referenceResolution", Json::array({1920, 1080}));
    ReadField(*canvas->GetComponent<Canvas>(), "matchWidthOrHeight", 1);
    auto* obj = MakeRect(canvas, "Bar", {0, 0}, {10, 10});
    auto* rt = obj->GetComponent<RectTransform>();
    ReadField(*rt, "anchorMin", Json::array({0, 1}));
    ReadField(*rt, "anchorMax", Json::array({1, 1}));
    ReadField(*rt, "pivot", Json::array({0.5, 1}));
    ReadField(*rt, "anchoredPosition", Json::array({0, -10}));
    ReadField(*rt, "sizeDelta", Json::array({0, 100}));
    auto* image = obj->AddComponent<UIImage>();
    ReadField(*image, "imageType", "filled");
    ReadField(*image, "fillMethod", "radial360");
    ReadField(*image, "fillAmount", 0.25);
    ReadField(*image, "color", "#00ff0080");
    ReadField(*image, "raycastTarget", false);
    auto* text = MakeRect(obj, "Label", {0, 0}, {10, 10})->AddComponent<UIText>();
    ReadField(*text, "text", "Level 1");
    ReadField(*text, "alignment", "middleCenter");
    ReadField(*text, "fontSize", 32);
    ReadField(*text, "bold", true);

    EXPECT_EQ(image->type, ImageType::Filled);
    EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(image->drawnFraction(), 0.25f);
    EXPECT_EQ(UIGraphic::ColorText(image->color()), "#00ff0080");
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(text->text(), "Level 1");
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    // 1920x1080 reference matched by height: the bar spans the whole width, 100 units tall.
    UIRect r = rt->screenRect();
    // The scale is 720 / 1080 = 2/3, so the canvas is 1920 units wide and 100 units become 66.67
    // pixels. Canvas y points up and screen y down, so -10 from the top anchor becomes a y of
    // +6.67.
    EXPECT_NEAR(r.width, 1280, 1e-3);
    EXPECT_NEAR(r.height, 100 * 720.0 / 1080.0, 1e-3);
    EXPECT_NEAR(r.y, 10 * 720.0 / 1080.0, 1e-3);
}

// Gives each test its own sprite directory. The process id and the test name in the path keep
// parallel runs and different tests from seeing each other's files.
struct SpriteTest : UiFixture {
    std::filesystem::path dir;
    void SetUp() override {
        UiFixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("bw_sprites_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "ui");
        // The cache must point at the new directory before any sprite is read, because sprite
        // paths are resolved relative to it.
        SpriteCache::SetDirectory(dir.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Writes an RGBA image whose byte i is i * 7 modulo 256, so a test can predict any byte it
    // reads back. The folder part of `rel` must already exist; SetUp creates only "ui".
    void WritePng(const std::string& rel, int w, int h) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = static_cast<unsigned char>(i * 7);
        ASSERT_TRUE(stbi_write_png((dir / rel).string().c_str(), w, h, 4, px.data(), w * 4));
    }
    // Reads `value` into an image's sprite field; returns the error ("" when it loaded).
    std::string ReadSprite(UIImage& image, const Json& value) {
        // Calls the registered reader directly with a hand-made context, so the error comes back
        // as text for the test to compare. The three context strings form the prefix that the
        // refusal test expects.
        const FieldInfo* f = ComponentRegistry::Get().Find("UIImage")->FindField("sprite");
        LoadContext ctx;
        ctx.file = "test.scene.json";
        ctx.objectPath = "/Icon";
        ctx.field = "UIImage.sprite";
        f->read(image, value, ctx);
        // The reader may put work off until the whole scene is loaded, so the error is complete
        // only after this call.
        ctx.RunDeferred();
        return ctx.error;
    }
};

TEST_F(SpriteTest, SpriteFieldsReadFilesUnderTheSpriteDirectory) {
    WritePng("ui/bag.png", 12, 8);
    auto* image = engine.CreateObject("Icon")->AddComponent<UIImage>();

    EXPECT_EQ(ReadSprite(*image, "sprite:ui/bag.png"), "");
    ASSERT_TRUE(image->sprite());
    EXPECT_EQ(image->sprite()->path(), "ui/bag.png");
    EXPECT_EQ(image->sprite()->size(), glm::vec2(12, 8));
    EXPECT_EQ(image->sprite()->pixels().size(), 12u * 8u * 4u);
    // Byte 7 is the alpha of the second pixel, written as 7 * 7 = 49, so the data arrives with its
    // channels in place and unscaled.
    EXPECT_EQ(image->sprite()->pixels()[7], 49);
    EXPECT_EQ(SpriteCache::Get("ui/bag.png"), image->sprite()) << "one sprite per path";

    // A missing file is one error line and an empty placeholder; the scene still loads.
    EXPECT_EQ(ReadSprite(*image, "sprite:ui/missing.png"), "");
    // The second read of the same missing path must not log again; the count below expects one
    // line for both.
    EXPECT_EQ(ReadSprite(*image, "sprite:ui/missing.png"), "");
    ASSERT_TRUE(image->sprite());
    EXPECT_FALSE(image->sprite()->valid());
    EXPECT_TRUE(image->sprite()->pixels().empty());
    int lines = 0;
    for (const auto& l : Log::Recent())
        if (l.error && l.text.find("sprite 'ui/missing.png' not found") == 0) ++lines;
    EXPECT_EQ(lines, 1);

    // Something that is not a picture is treated the same way.
    {
        std::FILE* f = std::fopen((dir / "ui/notes.png").string().c_str(), "wb");
        std::fputs("not a png", f);
        std::fclose(f);
    }
    EXPECT_EQ(ReadSprite(*image, "sprite:ui/notes.png"), "");
    EXPECT_FALSE(image->sprite()->valid());

    // Null is a valid value meaning no sprite, so the pointer itself becomes null, unlike a
    // missing file, which leaves a placeholder object.
    EXPECT_EQ(ReadSprite(*image, nullptr), "");
    EXPECT_EQ(image->sprite(), nullptr);
}

TEST_F(SpriteTest, PathsThatLeaveTheDirectoryAreRefused) {
    auto* image = engine.CreateObject("Icon")->AddComponent<UIImage>();
    // Besides absolute paths and parent steps at the start or in the middle, the reader refuses
    // backslashes, an empty path, empty segments and a value without the "sprite:" prefix.
    const char* bad[] = {"sprite:/etc/passwd",
                         "sprite:../secret.png",
                         "sprite:ui/../../x.png",
                         "sprite:ui\\x.png",
                         "sprite:",
                         "sprite:ui//x.png",
                         "ui/bag.png"};
    for (const char* b : bad) {
        std::string error = ReadSprite(*image, b);
        // rfind with position 0 matches only at the very start, so this checks that the message
        // begins with the file, object and field.
        EXPECT_EQ(error.rfind("test.scene.json: /Icon: UIImage.sprite: ", 0), 0u)
            << b << ": " << error;
    }
    EXPECT_NE(ReadSprite(*image, 3), "");
    EXPECT_FALSE(SpriteCache::Get("../x.png")->valid()) << "code gets a placeholder, not a file";
}
