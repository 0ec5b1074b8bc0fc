/*
 * Plays a level with two quiz places that share one panel, and checks what the approach, the right
 * answer and Ok do to the panel, the students, the chairs and the place markers. Setup stores the
 * wiring in `content`, starts the level and clears the log, so it has to run before a test
 * approaches a place or reads anything back. The tests then enter a place, click the panel's
 * buttons and step the clock where a chair has to slide. Since both places write to the same
 * texts, images and buttons, approaching the second one shows whether anything of the first is
 * left over.
 */
#include <gtest/gtest.h>

#include "tasks/QiuzChecpoint.h"
#include "tasks/TaskFixture.h"

using tasktest::TaskFixture;

namespace {

constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kRed{1, 0, 0, 1};

struct QiuzChecpointTest : TaskFixture {
    std::shared_ptr<bw::Sprite> plain = Icon("answer");
    std::shared_ptr<bw::Sprite> green = Icon("green");

    // Two quiz places: "Quiz0" asks question `first`, "Quiz1" question `second`.
    void Setup(int first, int second) {
        levels = {gameplaytest::LevelSetup{.script = "CheckpointLog"}};
        // Stored in the fixture and run when the level is built, so the two question numbers are
        // captured by value.
        content = [this, first, second](bw::Scene& s) {
            auto* panel = s.Find("/Canvas/QuizPanel");
            for (int k = 0; k < 4; ++k)
                s.Find("/Canvas/QuizPanel/Answer" + std::to_string(k))
                    ->GetComponent<bw::UIImage>()
                    ->SetSprite(plain);
            for (int n = 0; n < 2; ++n) {
                std::string id = std::to_string(n);
                auto* quiz = Item<QiuzChecpoint>(s, "Quiz" + id);
                quiz->i = n == 0 ? first : second;
                quiz->Student =
                    s.CreateObject("Kid" + id, TasksOf(s))->AddComponent<bw::AnimationController>();
                // Both places get the same Answer1 and Ok buttons, so the place approached last
                // has to be the one that answers them. Answer1 is right in all six questions, such
                // as "10" for 6+4.
                quiz->Right = panel->Find("Answer1")->GetComponent<bw::UIButton>();
                quiz->Ok = panel->Find("Ok")->GetComponent<bw::UIButton>();
                quiz->Green = green;
                quiz->Checkpoint = s.CreateObject("Mark" + id, TasksOf(s));
                auto* chair = s.CreateObject("Chair" + id, TasksOf(s));
                // Every chair check starts from this z of 2.0: the approach takes off 0.3 and each
                // tap on the right answer adds 0.3.
                chair->transform().setPosition({0.0f, 0.0f, 2.0f});
                quiz->Chair = chair;
                quiz->NextCheckpoint = Hidden(s, "NextMark" + id, TasksOf(s));
            }
        };
        Play(0);
        ui->ControllerPanel->SetActive(true);
        // Drops what was logged while the level started, so the tests see only lines caused by
        // their own steps.
        bw::Log::ClearRecent();
    }
    bw::UIImage& Answer(int k) const {
        return *Obj("/Canvas/QuizPanel/Answer" + std::to_string(k))->GetComponent<bw::UIImage>();
    }
    bw::UIButton& Button(const std::string& name) const {
        return *Obj("/Canvas/QuizPanel/" + name)->GetComponent<bw::UIButton>();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out{ui->QuizText->text()};
        for (auto& t : ui->ButtonsTexts)
            out.push_back(t->text());
        return out;
    }
    float ChairZ(int n) const {
        return Obj("/Level0/Tasks/Chair" + std::to_string(n))->transform().position().z;
    }
};

using Strings = std::vector<std::string>;

TEST_F(QiuzChecpointTest, EachQuestionFillsThePanel) {
    struct Case {
        int i;
        Strings texts;
    } cases[] = {{0, {"6+4=?", "9", "10", "5", "8"}}, {1, {"1+4=?", "9", "5", "2", "8"}},
                 {2, {"1+1=?", "5", "2", "4", "8"}},  {3, {"5+3=?", "7", "8", "9", "10"}},
                 {4, {"5+1=?", "7", "6", "9", "10"}}, {5, {"5+8=?", "7", "13", "9", "10"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        Setup(c.i, 9);
        Enter(Obj("/Level0/Tasks/Quiz0"));
        EXPECT_EQ(Texts(), c.texts);
        // A question number outside the table keeps what the panel showed.
        Enter(Obj("/Level0/Tasks/Quiz1"));
        EXPECT_EQ(Texts(), c.texts);
    }
    // With 9 at both places no question is ever written, and the five empty strings show that a
    // freshly started panel is blank.
    Setup(9, 9);
    Enter(Obj("/Level0/Tasks/Quiz0"));
    EXPECT_EQ(Texts(), (Strings{"", "", "", "", ""}));
}

// Approach, right answer, Ok: the student stands and sits, the chair slides back and forth,
// the answers are coloured, and Ok closes the panel and lights the next place.
TEST_F(QiuzChecpointTest, TheRightAnswerSitsTheStudentDownAndOkMovesOn) {
    Setup(0, 1);
    auto* kid = Obj("/Level0/Tasks/Kid0")->GetComponent<bw::AnimationController>();
    Enter(Obj("/Level0/Tasks/Quiz0"));
    EXPECT_TRUE(Shown("/Canvas/QuizPanel"));
    EXPECT_FALSE(Shown("/Canvas/QuizPanel/Ok"));
    EXPECT_TRUE(kid->GetBool("Stand"));
    std::vector<std::string> errors;
    for (const auto& l : bw::Log::Recent())
        if (l.error) errors.push_back(l.text);
    // An ordinary approach writes these six lines to the error log, in this order; one line more
    // would fail the match.
    EXPECT_EQ(errors, (Strings{"OnClick", "Answer0", "Answer1", "Answer2", "Answer3", "0"}));
    // The slide is over within 1.1 s; reading z sooner could catch the chair on its way.
    Step(1.1);
    EXPECT_NEAR(ChairZ(0), 1.7f, 1e-4f);

    EXPECT_TRUE(Button("Answer1").Click());  // "10"
    EXPECT_TRUE(Shown("/Canvas/QuizPanel/Ok"));
    EXPECT_FALSE(kid->GetBool("Stand"));
    EXPECT_TRUE(kid->GetBool("Sit"));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Answer(k).color(), k == 1 ? kWhite : kRed) << k;
    EXPECT_EQ(Answer(1).sprite(), green);
    EXPECT_EQ(Texts(), (Strings{"6+4=?", "9", "10", "5", "8"}));
    Step(1.1);
    EXPECT_NEAR(ChairZ(0), 2.0f, 1e-4f);
    EXPECT_FALSE(bw::Log::Contains("checkpoint 1"));

    // Walking away changes nothing; Ok does.
    Leave(Obj("/Level0/Tasks/Quiz0"));
    EXPECT_TRUE(Shown("/Canvas/QuizPanel"));
    EXPECT_TRUE(Button("Ok").Click());
    EXPECT_TRUE(Shown("/Canvas/ControllerPanel"));
    EXPECT_FALSE(Shown("/Canvas/QuizPanel"));
    EXPECT_TRUE(Shown("/Level0/Tasks/NextMark0"));
    EXPECT_FALSE(Shown("/Level0/Tasks/Mark0"));

    // The next quiz place resets the shared panel: white answers, slot 1 without the green.
    Enter(Obj("/Level0/Tasks/Quiz1"));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Answer(k).color(), kWhite) << k;
    EXPECT_EQ(Answer(1).sprite(), plain);
    EXPECT_EQ(Texts(), (Strings{"1+4=?", "9", "5", "2", "8"}));
    // Its right answer now sits its own student down.
    EXPECT_TRUE(Button("Answer1").Click());
    EXPECT_TRUE(Obj("/Level0/Tasks/Kid1")->GetComponent<bw::AnimationController>()->GetBool("Sit"));
    EXPECT_TRUE(Button("Ok").Click());
    EXPECT_TRUE(Shown("/Level0/Tasks/NextMark1"));
}

// Only question 5 counts, at the right answer, and only once: tapping it again repeats the
// rest.
TEST_F(QiuzChecpointTest, QuestionFiveCountsAtItsFirstRightAnswer) {
    Setup(5, 1);
    Enter(Obj("/Level0/Tasks/Quiz0"));
    Step(1.1);
    EXPECT_TRUE(Button("Answer1").Click());
    EXPECT_TRUE(bw::Log::Contains("checkpoint 1"));
    Step(1.1);
    EXPECT_TRUE(Button("Answer1").Click());
    // The log still holds "checkpoint 1" from the first tap, so a second count would show only as
    // "checkpoint 2".
    EXPECT_FALSE(bw::Log::Contains("checkpoint 2"));
    Step(1.1);
    // The slide is relative and repeats with each tap, unlike the count: 2.0 - 0.3 on approach, +
    // 0.3 at the first tap and + 0.3 at the second gives 2.3. A slide to a fixed spot would have
    // ended at 2.0.
    EXPECT_NEAR(ChairZ(0), 2.3f, 1e-4f);
    EXPECT_TRUE(Button("Ok").Click());
    EXPECT_FALSE(Shown("/Canvas/QuizPanel"));
    EXPECT_FALSE(bw::Log::Contains("checkpoint 2"));
}

}  // namespace
