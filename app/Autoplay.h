#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayMetrics.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class GameApp;
class GameManager;
class UIManager;

namespace bw {
class Engine;
class UIButton;
}  // namespace bw

// The built-in player of --autoplay. It goes through the boot screen and the menus by tapping
// their buttons and plays every level of the first mode in order, using only what a player
// has: taps on buttons, the stick (through WalkTo) and the run button. It follows the trails
// and markers the level shows, taps the interact button when a task offers it, picks a dress,
// answers quizzes by tapping the right label, types the cash machine's code from the
// objective, drives the car and presses Next; when the coins allow and the progress unlocks a
// teacher, it goes home, buys that teacher and plays on with them.
//
// One line per completed level goes to `out` ("level 3: 41.2 s, 700 coins, 2 ads"), then the
// run's figures (PlayMetrics: "camera: ..." and "ads: ...") and a last line
// "N/M levels completed", M being the levels of the mode played, as the gameplay scene's
// mode data lists them. The run ends when the last level is done, or when the player gets
// stuck (then with the levels it managed).
class Autoplay {
public:
    struct Result {
        int level = 0;
        double seconds = 0.0;  // game time from the level's start to its complete panel
        int coins = 0;         // the total after its reward
        int ads = 0;           // full-screen ads shown since the previous line
    };

    explicit Autoplay(bw::Engine& engine, FILE* out = stdout);
    // A run cut short (--seconds, a signal) still ends with its count.
    ~Autoplay();

    // Plays in `app`: a frame driver, the exit status (0 only with every level completed).
    static void Install(GameApp& app);

    // Once per frame, in the input phase.
    void Tick();

    bool finished() const { return finished_; }
    int completed() const { return static_cast<int>(results_.size()); }
    // The levels of the mode being played; -1 until the gameplay scene has been seen.
    int levels() const { return levels_; }
    // Every level of the mode completed.
    bool complete() const { return levels_ > 0 && completed() >= levels_; }
    const std::vector<Result>& results() const { return results_; }
    const PlayMetrics& metrics() const { return metrics_; }
    // Why the run ended early (empty when it didn't).
    const std::string& failure() const { return failure_; }

private:
    void OnSceneLoaded();
    void Finish(const std::string& why);
    void PrintCount();
    // True while a full-screen ad covers the game.
    bool WatchAds();
    // Taps the usable button bound to `call` (and `arg` when >= 0); false when there is none.
    bool Tap(const std::string& call, int arg = -1);
    bool TapLabel(const std::string& label);
    bool TapButton(bw::UIButton* b);
    void Wait(double seconds);

    void MainMenu();
    void ModeSelection();
    void TeacherSelection();
    void LevelSelection();
    void Gameplay(double now);
    void LevelDone(UIManager& ui, double now);
    void AnswerQuiz(UIManager& ui);
    void TypeCode(UIManager& ui);
    void Navigate(UIManager& ui, double now);
    // The teacher to buy next, or -1: owned ones skipped, unlocked by progress, affordable.
    int TeacherToBuy() const;

    bw::Engine& engine_;
    FILE* out_;
    PlayMetrics metrics_;
    std::vector<Result> results_;
    int levels_ = -1;
    bool finished_ = false;
    std::string failure_;

    std::shared_ptr<int> loads_;  // scene loads seen by the engine hook
    int handledLoad_ = -1;
    std::string scene_;
    double sceneStart_ = 0.0;
    double nextAction_ = 0.0;

    // Ads: the one on screen and how many were seen since the last level line.
    bool adShown_ = false;
    std::string adUnit_;
    double adSince_ = 0.0;
    int ads_ = 0;

    // Teacher selection: prices seen on the cards, the card on show, the one wanted.
    std::vector<int> prices_;
    int buying_ = -1;
    bool levelChosen_ = false;  // the level's button was pressed on this visit
    int teacher_ = 0;
    bool browsed_ = false;

    // The level being played.
    int level_ = -1;
    bool levelDone_ = false;
    std::string objective_;
    std::vector<bw::Ref<bw::SceneObject>> visited_;
    bw::Ref<bw::SceneObject> heading_;
    int signsShown_ = 0;
    double lastReveal_ = 0.0;
    double idleSince_ = -1.0;
    unsigned panels_ = 0;  // the gameplay panels shown at the last look
};
