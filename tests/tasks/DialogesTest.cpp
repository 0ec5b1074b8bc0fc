#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/ui/UIText.h"
#include "tasks/Dialoges.h"

namespace {

struct DialogesTest : ::testing::Test {
    static constexpr double kFrame = 0.01;
    bw::Engine engine;
    bw::SceneObject* panel = nullptr;
    Dialoges* dialogue = nullptr;
    bw::UIText* text = nullptr;
    std::vector<bw::SceneObject*> pictures;

    void SetUp() override {
        bw::Log::SetEcho(false);
        bw::Log::ClearRecent();
        bw::Trace::SetCapture(true);
        bw::Trace::ClearCaptured();
        text = engine.CreateObject("Text")->AddComponent<bw::UIText>();
        panel = engine.CreateObject("Panel");
        panel->SetActive(false);
        dialogue = panel->AddComponent<Dialoges>();
        dialogue->textdata = text;
        for (int i = 0; i < 3; ++i) {
            pictures.push_back(engine.CreateObject("Face" + std::to_string(i)));
            pictures.back()->SetActive(false);
            dialogue->CharImages.push_back(pictures.back());
        }
    }
    void TearDown() override { bw::Trace::SetCapture(false); }

    // The texts shown, with the time each appeared, from the panel's first frame until it
    // closes.
    std::vector<std::pair<std::string, double>> Play() {
        panel->SetActive(true);
        bw::Trace::ClearCaptured();
        double start = engine.time();
        for (int i = 0; i < 1000 && panel->activeSelf(); ++i)
            engine.Frame(kFrame);
        std::vector<std::pair<std::string, double>> out;
        for (const auto& e : bw::Trace::Captured("text"))
            out.emplace_back(e.value("value", ""), e.value("t", 0.0) - start);
        closedAt = engine.time() - start;
        return out;
    }
    double closedAt = 0;
};

// Two lines of two characters, 0.1 s a character and 1 s a line: the first character at once,
// the next line cleared and begun at 1.2 s, the panel closed at 2.4 s.
TEST_F(DialogesTest, LinesAreTypedPausedAndClearedOnTime) {
    dialogue->DiaString = {"Hi", "Go"};
    dialogue->Speed = 0.1f;
    dialogue->TimeForEachDialoge = 1.0f;
    text->SetText("> ");
    auto shown = Play();
    std::vector<std::pair<std::string, double>> want = {
        {"> H", 0.01}, {"> Hi", 0.11}, {"", 1.21}, {"G", 1.21}, {"Go", 1.31}};
    ASSERT_EQ(shown.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(shown[i].first, want[i].first);
        EXPECT_NEAR(shown[i].second, want[i].second, 1e-3) << want[i].first;
    }
    EXPECT_NEAR(closedAt, 2.41, 1e-6);
    EXPECT_TRUE(pictures[0]->activeSelf());
    EXPECT_TRUE(pictures[1]->activeSelf());  // earlier pictures stay
    EXPECT_FALSE(pictures[2]->activeSelf());
    EXPECT_EQ(text->text(), "Go");  // the last line is not cleared

    // It runs once: shown again, it does not start over.
    bw::Trace::ClearCaptured();
    panel->SetActive(true);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_TRUE(bw::Trace::Captured("text").empty());
}

TEST_F(DialogesTest, AnEmptyLineCostsOnlyThePause) {
    dialogue->DiaString = {"", "Ok"};
    dialogue->Speed = 0.1f;
    dialogue->TimeForEachDialoge = 0.5f;
    auto shown = Play();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], (std::pair<std::string, double>{"", shown[0].second}));
    EXPECT_NEAR(shown[0].second, 0.51, 1e-3);
    EXPECT_EQ(shown[1].first, "O");
    EXPECT_FALSE(pictures[0]->activeSelf());
    EXPECT_TRUE(pictures[1]->activeSelf());
    EXPECT_NEAR(closedAt, 0.51 + 0.2 + 0.5, 1e-6);
}

// A character outside the basic plane takes the time of two and never shows in halves; lines
// or pictures the panel lacks cost one error line, not a read past the list.
TEST_F(DialogesTest, WideCharactersAndMissingEntries) {
    dialogue->DiaString = {
        "a\xF0\x9F\x98\x80"
        "b"};
    dialogue->Speed = 0.1f;
    dialogue->TimeForEachDialoge = 0.0f;
    dialogue->CharImages.clear();
    auto shown = Play();
    std::vector<std::string> texts;
    for (auto& s : shown)
        texts.push_back(s.first);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "a", "a\xF0\x9F\x98\x80",
                                               "a\xF0\x9F\x98\x80"
                                               "b"}));
    EXPECT_NEAR(shown.back().second, 0.31, 1e-3);
    EXPECT_EQ(bw::Log::Count("Dialoges.CharImages[0] is not set up (it has 0 entries)", true), 1);

    Dialoges* empty = engine.CreateObject("Empty")->AddComponent<Dialoges>();
    empty->textdata = text;
    engine.Frame(kFrame);
    EXPECT_FALSE(empty->gameObject()->activeSelf());
    EXPECT_TRUE(bw::Log::Contains("Dialoges.DiaString[0] is not set up (it has 0 entries)", true));
}

}  // namespace
