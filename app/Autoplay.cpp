#include "app/Autoplay.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/GameApp.h"
#include "app/ScenarioPlayer.h"
#include "app/WalkTo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIHitTest.h"
#include "engine/ui/UIService.h"
#include "engine/ui/UIText.h"
#include "game/GameManager.h"
#include "game/GameplayHandler.h"
#include "game/TeacherSelectionHandler.h"
#include "game/UIManager.h"
#include "sdks/ads_primary/PrimaryAds.h"
#include "sdks/ads_secondary/SecondaryAds.h"
#include "world/CarController.h"
#include "world/TPPController.h"

namespace {

// A person looks at a new screen before tapping, and taps one thing at a time.
constexpr double kLook = 0.5;
constexpr double kBetweenTaps = 0.3;
// A full-screen ad is closed on its close button after this long.
constexpr double kAdLook = 1.0;
// Giving up: a level or a menu screen that lasts this long (game time), or a whole run this
// long (unscaled).
constexpr double kLevelLimit = 300.0;
constexpr double kScreenLimit = 90.0;
constexpr double kRunLimit = 4000.0;
// Signs count as reached this close (metres); driving, the car's length.
constexpr float kTrailReach = 1.2f;
constexpr float kMarkerReach = 0.9f;
constexpr float kCarReach = 3.5f;
// A trail still being laid: keep on after its newest footprint rather than pick a marker.
constexpr double kRevealGap = 0.8;
// The marker walked to is taken as done when a task takes the controls this close to it.
constexpr float kTaskReach = 2.5f;
// With nothing to walk to for this long, every sign is looked at again.
constexpr double kIdleRetry = 8.0;

bool Shown(const bw::Ref<bw::SceneObject>& o) {
    bw::SceneObject* p = o.get();
    return p && p->activeInHierarchy();
}

float FlatDistance(glm::vec3 a, glm::vec3 b) {
    glm::vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.z * d.z);
}

// "6+4=?" -> 10; -1 when the question isn't a sum.
int SumOf(const std::string& q) {
    int a = 0, b = 0;
    char plus = 0;
    if (std::sscanf(q.c_str(), "%d%c%d", &a, &plus, &b) != 3 || plus != '+') return -1;
    return a + b;
}

// The first run of four or more digits in a text ("Your PIN is 4826.").
std::string CodeIn(const std::string& text) {
    std::string run;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            run += c;
        } else {
            if (run.size() >= 4) return run;
            run.clear();
        }
    }
    return run.size() >= 4 ? run : std::string();
}

int Number(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

Autoplay::Autoplay(bw::Engine& engine, FILE* out)
    : engine_(engine), out_(out), metrics_(engine), loads_(std::make_shared<int>(0)) {
    // The hook only bumps a shared counter, so it is harmless if it outlives this player.
    std::shared_ptr<int> loads = loads_;
    engine.AddHook(bw::Phase::SceneLoaded, [loads] { ++*loads; });
}

Autoplay::~Autoplay() {
    if (!finished_) PrintCount();
}

void Autoplay::PrintCount() {
    metrics_.Print(out_);
    if (levels_ > 0)
        std::fprintf(out_, "%d/%d levels completed\n", completed(), levels_);
    else
        std::fprintf(out_, "%d levels completed (no level was reached)\n", completed());
    std::fflush(out_);
}

void Autoplay::Install(GameApp& app) {
    auto player = std::make_shared<Autoplay>(app.engine());
    app.SetExitStatus(1);
    GameApp* host = &app;
    app.AddFrameDriver([player, host] {
        if (player->finished()) return;
        player->Tick();
        if (player->finished()) host->SetExitStatus(player->complete() ? 0 : 1);
    });
}

void Autoplay::Finish(const std::string& why) {
    if (finished_) return;
    finished_ = true;
    failure_ = why;
    WalkTo::Of(engine_).Stop();
    if (!why.empty()) bw::Log::Error("autoplay: " + why);
    PrintCount();
    engine_.RequestQuit();
}

void Autoplay::Wait(double seconds) {
    nextAction_ = engine_.time() + seconds;
}

bool Autoplay::TapButton(bw::UIButton* b) {
    if (!b || !b->IsInteractable()) return false;
    return engine_.Service<bw::UIService>().Tap(*b);
}

bool Autoplay::Tap(const std::string& call, int arg) {
    nlohmann::json a = arg;
    std::string why;
    bw::UIButton* b = ScenarioPlayer::FindButton(call, arg >= 0 ? &a : nullptr, why);
    if (!TapButton(b)) return false;
    Wait(kBetweenTaps);
    return true;
}

bool Autoplay::TapLabel(const std::string& label) {
    for (bw::UIButton* b : bw::UIHitTest::FindButtonsByLabel(label))
        if (TapButton(b)) {
            Wait(kBetweenTaps);
            return true;
        }
    return false;
}

void Autoplay::OnSceneLoaded() {
    bw::Scene* s = engine_.activeScene();
    scene_ = s ? s->name() : std::string();
    sceneStart_ = engine_.time();
    Wait(kLook);
    WalkTo::Of(engine_).Stop();
    level_ = -1;
    levelDone_ = false;
    levelChosen_ = false;
    objective_.clear();
    visited_.clear();
    heading_ = nullptr;
    signsShown_ = 0;
    lastReveal_ = sceneStart_;
    idleSince_ = -1.0;
    panels_ = 0;
}

bool Autoplay::WatchAds() {
    const double now = engine_.unscaledTime();
    std::string unit;
    bool primary = false;
    if (auto a = primaryads::PrimaryAds::ShowingAd()) {
        unit = "primary:" + a->unit;
        primary = true;
    } else if (auto s = secondaryads::SecondaryAds::ShowingAd()) {
        unit = "secondary:" + s->placement;
    }
    bool showing = !unit.empty();
    if (showing && (!adShown_ || unit != adUnit_)) {
        ++ads_;
        adSince_ = now;
        WalkTo::Of(engine_).Stop();
    }
    adShown_ = showing;
    adUnit_ = unit;
    if (!showing) return false;
    if (now - adSince_ >= kAdLook) {
        if (primary)
            primaryads::PrimaryAds::CloseShowingAd();
        else
            secondaryads::SecondaryAds::CloseShowingAd();
    }
    return true;
}

void Autoplay::Tick() {
    if (finished_) return;
    if (engine_.unscaledTime() > kRunLimit) return Finish("the run took too long");
    if (*loads_ != handledLoad_) {
        handledLoad_ = *loads_;
        OnSceneLoaded();
    }
    const double now = engine_.time();
    if (WatchAds()) return;
    if (scene_ == "Gameplay") return Gameplay(now);
    if (now - sceneStart_ > kScreenLimit) return Finish("stuck on the " + scene_ + " screen");
    if (now < nextAction_) return;
    if (scene_ == "MainMenu")
        MainMenu();
    else if (scene_ == "ModeSelection")
        ModeSelection();
    else if (scene_ == "TeacherSelection")
        TeacherSelection();
    else if (scene_ == "LevelSelection")
        LevelSelection();
    // The boot and loading screens move on by themselves.
}

// ---------------------------------------------------------------- menus

void Autoplay::MainMenu() {
    if (Tap("MainMenuHandler.Play_btn")) Wait(1.0);
}

void Autoplay::ModeSelection() {
    if (Tap("ModeSelectionHandler.SelectMode", 0)) Wait(1.0);
}

void Autoplay::TeacherSelection() {
    auto* h = engine_.FindObjectOfType<TeacherSelectionHandler>();
    GameManager* gm = GameManager::instance.get();
    if (!h || !gm || !gm->GData) return;
    const int n = static_cast<int>(h->TeacherData.size());
    if (n == 0) return Finish("the teacher selection shows no teacher");
    if (!browsed_) {
        // The first visit: look at every card once to learn the prices.
        prices_.assign(static_cast<size_t>(n), -1);
        browsed_ = true;
    }
    const int card = h->index();
    if (card >= 0 && card < n && prices_[static_cast<size_t>(card)] < 0 && h->Price)
        prices_[static_cast<size_t>(card)] = std::max(0, Number(h->Price->text()));
    if (std::count(prices_.begin(), prices_.end(), -1) > 0) {
        Tap("TeacherSelectionHandler.Next");
        return;
    }
    int want = buying_ >= 0 ? buying_ : teacher_;
    if (card != want) {
        Tap("TeacherSelectionHandler.Next");
        return;
    }
    GameData& data = *gm->GData;
    if (Shown(h->BuyPanel)) {
        if (buying_ == card && data.TotalCoins >= prices_[static_cast<size_t>(card)])
            Tap("TeacherSelectionHandler.BuyItem");
        else
            Tap("TeacherSelectionHandler.NotBuyItem");
        return;
    }
    if (Shown(h->SELECT_BTN)) {
        if (buying_ == card) {
            bw::Log::Info("autoplay: bought teacher " + std::to_string(card));
            teacher_ = card;
            buying_ = -1;
            // Bought with the coins of the last level: nothing is left to play.
            if (complete()) return Finish("");
        }
        if (Tap("TeacherSelectionHandler.Selected")) Wait(1.0);
        return;
    }
    if (Shown(h->BUY_BTN) && buying_ == card) {
        Tap("TeacherSelectionHandler.Buy");
        return;
    }
    // Not for sale after all: play on with the teacher already owned.
    if (buying_ >= 0) {
        buying_ = -1;
        if (complete()) return Finish("");
        return;
    }
    return Finish("teacher " + std::to_string(card) + " can't be chosen");
}

void Autoplay::LevelSelection() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    const int want = completed();
    if (complete()) return Finish("");
    // Its button first (the screen may open with another level chosen, or none), then Play.
    if (!levelChosen_ || gm->LevelSelected != want) {
        if (!Tap("LevelSelectionHandler.LevelSelection", want))
            return Finish("level " + std::to_string(want) + " has no button to choose it");
        levelChosen_ = true;
        return;
    }
    if (Tap("LevelSelectionHandler.Selected")) Wait(1.0);
}

int Autoplay::TeacherToBuy() const {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->GData) return -1;
    const GameData& d = *gm->GData;
    for (int k = 1; k < static_cast<int>(prices_.size()); ++k) {
        if (k < static_cast<int>(d.TeachersUnlock.size()) && d.TeachersUnlock[k]) continue;
        // Teachers are bought in order: the first one not owned decides.
        if (TeacherSelectionHandler::FormFor(k, d.LevelsCompleted) !=
            TeacherSelectionHandler::CardForm::Priced)
            return -1;
        return d.TotalCoins >= prices_[static_cast<size_t>(k)] ? k : -1;
    }
    return -1;
}

// ---------------------------------------------------------------- gameplay

void Autoplay::Gameplay(double now) {
    UIManager* ui = UIManager::instance.get();
    GameplayHandler* gh = GameplayHandler::instance.get();
    GameManager* gm = GameManager::instance.get();
    if (!ui || !gh || !gm) return;
    if (level_ < 0) level_ = gm->LevelSelected;
    if (const int mode = gh->modeSelected();
        mode >= 0 && mode < static_cast<int>(gh->GameModes.size()))
        levels_ = static_cast<int>(gh->GameModes[static_cast<size_t>(mode)].GameLevels.size());
    if (Shown(ui->CompletePanel)) return LevelDone(*ui, now);
    if (now - sceneStart_ > kLevelLimit)
        return Finish("level " + std::to_string(level_) + " was not completed in time");

    // A panel that has just opened is read before anything on it is tapped.
    unsigned panels = 0, bit = 1;
    for (const auto* p : {&ui->ObjectivePanel, &ui->DressSelection, &ui->QuizPanel,
                          &ui->ATMPassword, &ui->PausePanel, &ui->InteractBtn}) {
        if (Shown(*p)) panels |= bit;
        bit <<= 1;
    }
    if ((panels & ~panels_) != 0) Wait(kLook);
    panels_ = panels;

    const bool controls = Shown(ui->ControllerPanel);
    if (!controls) {
        // A task took the teacher where the walk was heading: that place is done.
        WalkTo& walk = WalkTo::Of(engine_);
        if (bw::SceneObject* h = heading_.get()) {
            glm::vec3 at = h->transform().position();
            if (TPPController* t = TPPController::Instance.get();
                t && t->gameObject()->activeInHierarchy() &&
                FlatDistance(t->transform().position(), at) < kTaskReach)
                visited_.push_back(heading_);
            heading_ = nullptr;
        }
        if (walk.state() == WalkTo::State::Walking) walk.Stop();
    }
    if (now < nextAction_) {
        if (controls) Navigate(*ui, now);
        return;
    }
    if (Shown(ui->PausePanel)) {
        Tap("UIManager.Resume_btn");
        return;
    }
    if (Shown(ui->ObjectivePanel)) {
        if (ui->ObjectiveText) objective_ = ui->ObjectiveText->text();
        Tap("UIManager.ControlsActive");
        return;
    }
    if (Shown(ui->DressSelection)) {
        Tap("UIManager.DressSelectionPlayer", (level_ + teacher_) % 6);
        return;
    }
    if (Shown(ui->QuizPanel)) return AnswerQuiz(*ui);
    if (Shown(ui->ATMPassword)) return TypeCode(*ui);
    if (Shown(ui->WelcomATM) || Shown(ui->NotesPanel) || Shown(ui->CanteenPanel)) return;
    if (Shown(ui->InteractBtn)) {
        if (TapButton(ui->InteractBtn->GetComponent<bw::UIButton>())) Wait(kBetweenTaps);
        return;
    }
    if (controls) Navigate(*ui, now);
}

void Autoplay::LevelDone(UIManager&, double now) {
    GameManager& gm = *GameManager::instance;
    if (!levelDone_) {
        levelDone_ = true;
        WalkTo::Of(engine_).Stop();
        Result r;
        r.level = level_;
        r.seconds = now - sceneStart_;
        r.coins = gm.GData ? gm.GData->TotalCoins : 0;
        r.ads = ads_;
        ads_ = 0;
        results_.push_back(r);
        std::fprintf(out_, "level %d: %.1f s, %d coins, %d ads\n", r.level, r.seconds, r.coins,
                     r.ads);
        std::fflush(out_);
        // The coins are counted onto the panel in this frame; look at it a moment.
        Wait(kLook + 0.3);
        return;
    }
    if (now < nextAction_) return;
    const bool last = level_ >= levels_ - 1 || complete();
    int buy = TeacherToBuy();
    if (buy >= 0) {
        // Home, through the menus to the teachers, buy, and play on (after the last level,
        // only buy).
        buying_ = buy;
        if (Tap("UIManager.Home_btn")) return;
        buying_ = -1;
    }
    if (last) return Finish("");
    if (!Tap("UIManager.Next_btn")) return Finish("the complete panel has no Next button");
}

void Autoplay::AnswerQuiz(UIManager& ui) {
    // The Ok button comes once the right answer is tapped.
    if (TapLabel("OK")) return;
    int sum = ui.QuizText ? SumOf(ui.QuizText->text()) : -1;
    if (sum >= 0 && TapLabel(std::to_string(sum))) return;
    Finish("no answer to the quiz \"" + (ui.QuizText ? ui.QuizText->text() : std::string()) + "\"");
}

void Autoplay::TypeCode(UIManager& ui) {
    if (!ui.ATMCode) return;
    const std::string shown = ui.ATMCode->text();
    if (shown == "CORRECT") return;  // paying out
    const std::string code = CodeIn(objective_);
    if (code.empty()) return Finish("the objective gives no code for the cash machine");
    if (shown == code) {
        Tap("UIManager.submit");
        return;
    }
    if (code.compare(0, shown.size(), shown) == 0) {
        Tap("UIManager.EnterCode", code[shown.size()] - '0');
        return;
    }
    Tap("UIManager.Clear");
}

void Autoplay::Navigate(UIManager&, double now) {
    GameplayHandler& gh = *GameplayHandler::instance;
    Levels* level = gh.LevelAt(gh.modeSelected(), gh.levelSelected());
    bw::SceneObject* root = level ? level->LevelHandler.get() : nullptr;
    if (!root) return;

    // Where the thumb's mover is: the car while one is driven, else the teacher.
    glm::vec3 at{0.0f};
    bool driving = false;
    bool found = false;
    for (const auto& ref : WalkTo::Of(engine_).Cars())
        if (CarController* car = ref.get(); car && car->gameObject()->activeInHierarchy()) {
            at = car->transform().position();
            driving = found = true;
            break;
        }
    if (!found) {
        TPPController* t = TPPController::Instance.get();
        if (!t || !t->gameObject()->activeInHierarchy()) return;
        at = t->transform().position();
    }

    // The signs the level shows now: trail steps and place markers.
    std::vector<bw::SceneObject*> trail, markers;
    std::vector<bw::SceneObject*> stack{root};
    while (!stack.empty()) {
        bw::SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o->CompareTag("Trail"))
            trail.push_back(o);
        else if (o->CompareTag("Marker"))
            markers.push_back(o);
        for (const auto& c : o->children())
            stack.push_back(c.get());
    }
    auto isVisited = [&](bw::SceneObject* o) {
        return std::any_of(visited_.begin(), visited_.end(),
                           [o](const bw::Ref<bw::SceneObject>& v) { return v.get() == o; });
    };
    auto reach = [&](bool isTrail) {
        return driving ? kCarReach : (isTrail ? kTrailReach : kMarkerReach);
    };
    for (bw::SceneObject* o : trail)
        if (!isVisited(o) && FlatDistance(o->transform().position(), at) < reach(true))
            visited_.push_back(o);
    for (bw::SceneObject* o : markers)
        if (!isVisited(o) && FlatDistance(o->transform().position(), at) < reach(false))
            visited_.push_back(o);
    if (static_cast<int>(trail.size()) > signsShown_) lastReveal_ = now;
    signsShown_ = static_cast<int>(trail.size());

    auto nearest = [&](const std::vector<bw::SceneObject*>& from) -> bw::SceneObject* {
        bw::SceneObject* best = nullptr;
        float bestD = 1e9f;
        for (bw::SceneObject* o : from) {
            if (isVisited(o)) continue;
            float d = FlatDistance(o->transform().position(), at);
            if (d < bestD) {
                bestD = d;
                best = o;
            }
        }
        return best;
    };

    WalkTo& walk = WalkTo::Of(engine_);
    bw::SceneObject* pick = nearest(trail);
    bool onTrail = pick != nullptr;
    if (!pick) {
        if (now - lastReveal_ < kRevealGap) {
            // The next footprint is on its way: stand (or drive on) and wait for it.
            if (!driving && walk.state() != WalkTo::State::Idle) walk.Stop();
            return;
        }
        pick = nearest(markers);
    }
    if (walk.state() == WalkTo::State::Arrived || walk.state() == WalkTo::State::Gone ||
        walk.state() == WalkTo::State::Failed) {
        if (bw::SceneObject* h = heading_.get(); h && !isVisited(h)) {
            if (walk.state() == WalkTo::State::Failed)
                bw::Log::Error("autoplay: can't walk to " + h->path() + ": " + walk.failure());
            visited_.push_back(heading_);
            if (h == pick) pick = onTrail ? nearest(trail) : nearest(markers);
        }
    }
    if (!pick) {
        if (walk.state() != WalkTo::State::Idle) walk.Stop();
        if (idleSince_ < 0.0) idleSince_ = now;
        if (now - idleSince_ > kIdleRetry) {
            // Nothing left to follow: look at every sign again.
            visited_.clear();
            idleSince_ = now;
        }
        return;
    }
    idleSince_ = -1.0;
    if (pick == heading_.get() && walk.state() == WalkTo::State::Walking) return;
    WalkTo::Options opts;
    opts.run = true;
    // Footprint to footprint without slowing down; a place is walked up to.
    opts.keepGoing = driving || onTrail;
    std::string why;
    heading_ = pick;
    if (!walk.Go(*pick, opts, why)) {
        bw::Log::Error("autoplay: can't walk to " + pick->path() + ": " + why);
        visited_.push_back(heading_);
    }
}
