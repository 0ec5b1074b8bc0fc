/*
 * Plays a second ad network, driven by placement names and by a listener passed with each call.
 * Initialize must succeed before Load or Show can; Load records a filled placement in loaded_,
 * Show spends that entry and fills showing_, and Close empties it. Outcomes are decided at the
 * time of the call, but listeners hear of them in later tasks, which look the listener up again
 * first. Tick closes a finished ad and hands over the answers that are due.
 */
#include "sdks/ads_secondary/SecondaryAdsService.h"

#include <utility>

#include "sdks/AdsBehaviour.h"
#include "sdks/SdkSupport.h"

namespace secondaryads {
namespace {

using sdksim::AdsBehaviour;

constexpr const char* kSdk = "secondary";

// A listener that throws costs one error line, not the SDK's own bookkeeping.
template <class F>
void Guarded(F&& f) {
    sdksim::Guarded("secondary ads: a listener failed", std::forward<F>(f));
}

const char* CompletionName(ShowCompletion c) {
    switch (c) {
        case ShowCompletion::Completed:
            return "completed";
        case ShowCompletion::Skipped:
            return "skipped";
        case ShowCompletion::Unknown:
            break;
    }
    // Reached through Unknown or a value outside the enum. There is no default case, so compilers
    // can warn when an enumerator is added.
    return "unknown";
}

}  // namespace

// The hook captures this, so the service must live for as long as the engine can run the hook.
SecondaryAdsService::SecondaryAdsService(bw::Engine& engine) : AdsNetworkService(engine, 2u) {
    engine.AddHook(bw::Phase::Input, [this] { Tick(); });
}

SecondaryAdsService* SecondaryAdsService::Find() {
    return sdksim::CurrentService<SecondaryAdsService>("secondary ads");
}

// ---------------------------------------------------------------- start-up

void SecondaryAdsService::Initialize(const std::string& gameId, bool testMode,
                                     InitListener* listener) {
    AdsBehaviour::TraceAd(kSdk, "init", "init", gameId, {}, {{"test", testMode}});
    Watched<InitListener> watched(listener);
    // Only a successful start is answered from memory. After a failed one the call goes on below
    // and starts again, with a new roll.
    if (initState_ == InitState::Done && initOk_) {
        Post([watched] {
            if (auto* l = watched.get()) Guarded([&] { l->OnInitComplete(); });
        });
        return;
    }
    // A null listener is not queued, but the start still goes ahead.
    if (listener) initWaiters_.push_back(watched);
    // A call made during start-up only waits for the running start; its own game id and test mode
    // are ignored.
    if (initState_ == InitState::Starting) return;
    // A first start, or another try after a failed one.
    initState_ = InitState::Starting;
    gameId_ = gameId;
    testMode_ = testMode;

    bool ok = false;
    double latency = 0.0;
    InitError error = InitError::Internal;
    std::string message;
    // An empty id skips the rules and keeps latency 0.0, but still goes through ScheduleStart, so
    // the state reaches Done and another try is possible.
    if (gameId.empty()) {
        error = InitError::InvalidGameId;
        message = "invalid game id: empty";
    } else {
        auto& dice = Dice();
        auto r = dice.behaviour().Resolve(kSdk, "init", gameId, false);
        // The state stays Starting, so later calls only join the waiters.
        if (r.settings.neverAnswers) return;
        latency = r.settings.latency;
        ok = dice.Chance(r.rule, r.settings.fill);
        if (!ok) message = r.settings.error;
    }
    ScheduleStart(latency, [this, ok, error, message] {
        initState_ = InitState::Done;
        initOk_ = ok;
        AdsBehaviour::TraceAd(kSdk, "init", ok ? "ready" : "failed", gameId_, message);
        // A listener told of a failure may call Initialize again at once. It then queues in the
        // emptied member list, not in the one being walked.
        auto waiters = std::move(initWaiters_);
        initWaiters_.clear();
        for (auto& w : waiters) {
            // Looked up just before each call, because an earlier listener may have destroyed a
            // later one.
            auto* l = w.get();
            if (!l) continue;
            if (ok)
                Guarded([&] { l->OnInitComplete(); });
            else
                Guarded([&] { l->OnInitFailed(error, message); });
        }
    });
}

// ---------------------------------------------------------------- loads

void SecondaryAdsService::Load(const std::string& placement, LoadListener* listener) {
    auto& dice = Dice();
    // Looked up before the checks, since refused loads are traced with their format too.
    std::string format = dice.behaviour().PlacementFormat(placement);
    AdsBehaviour::TraceAd(kSdk, format, "load", placement);

    bool fill = false;
    double latency = 0.0;
    LoadError error = LoadError::Internal;
    std::string message;
    // Both refusals keep latency 0.0 and make no roll. An empty placement before start-up reports
    // NotInitialized, as that is checked first.
    if (!initialized()) {
        error = LoadError::NotInitialized;
        message = "not initialized";
    } else if (placement.empty()) {
        error = LoadError::InvalidPlacement;
        message = "invalid placement: empty";
    } else {
        auto r = dice.behaviour().Resolve(kSdk, format, placement, false);
        // The listener hears nothing, and an ad loaded earlier for this placement stays ready.
        if (r.settings.neverAnswers) return;
        latency = r.settings.latency;
        fill = dice.Chance(r.rule, r.settings.fill);
        if (!fill) {
            error = LoadError::NoFill;
            message = r.settings.error;
        }
    }

    Watched<LoadListener> watched(listener);
    // Builds the task for one outcome; its parameters hide the locals of the same names, so the
    // refusal below can pass values of its own.
    auto answer = [this, placement, format, watched](bool fill, LoadError error,
                                                     std::string message) {
        return [this, placement, format, watched, fill, error, message] {
            // The network's own cache fills whether or not the listener is still there.
            if (fill) {
                loaded_[placement] = true;
                AdsBehaviour::TraceAd(kSdk, format, "loaded", placement);
                if (auto* l = watched.get()) Guarded([&] { l->OnPlacementLoaded(placement); });
            } else {
                // Only NoFill empties the placement. If an ad is loaded and a second load is
                // refused for too many requests, the first ad can still be shown.
                if (error == LoadError::NoFill) loaded_[placement] = false;
                AdsBehaviour::TraceAd(kSdk, format, "failed", placement, message);
                if (auto* l = watched.get())
                    Guarded([&] { l->OnPlacementFailedToLoad(placement, error, message); });
            }
        };
    };
    // No listener lifetime is passed to Schedule, so the answer updates loaded_ even after the
    // listener has gone.
    if (!Schedule(latency, answer(fill, error, std::move(message))))
        Post(answer(false, LoadError::Internal, "too many requests in flight"));
}

// ---------------------------------------------------------------- shows

void SecondaryAdsService::Show(const std::string& placement, ShowListener* listener) {
    auto& dice = Dice();
    std::string format = dice.behaviour().PlacementFormat(placement);
    AdsBehaviour::TraceAd(kSdk, format, "show", placement);
    Watched<ShowListener> watched(listener);

    ShowError error = ShowError::Internal;
    std::string message;
    auto it = loaded_.find(placement);
    // The first matching check names the error: while an ad is on screen, a placement that was not
    // loaded reports AlreadyShowing, not NotReady.
    if (!initialized()) {
        error = ShowError::NotInitialized;
        message = "not initialized";
    } else if (showing_) {
        error = ShowError::AlreadyShowing;
        message = "another ad is on screen";
    } else if (it == loaded_.end() || !it->second) {
        error = ShowError::NotReady;
        message = "placement not ready";
    } else {
        auto settings = dice.behaviour().Resolve(kSdk, format, placement, false).settings;
        // Spent before the show error is looked at, so a show that fails by rule also needs a new
        // load. That failure keeps the error code Internal.
        it->second = false;  // one load, one show
        if (!settings.showError.empty()) {
            message = settings.showError;
        } else {
            // Set now, ahead of the posted start event, so another Show in the same frame is
            // refused.
            showing_ = OnScreen{placement, format, watched, {now(), settings.closeAfter}};
            Post([placement, format, watched] {
                AdsBehaviour::TraceAd(kSdk, format, "shown", placement);
                if (auto* l = watched.get()) Guarded([&] { l->OnShowStarted(placement); });
            });
            return;
        }
    }
    Post([placement, format, watched, error, message] {
        AdsBehaviour::TraceAd(kSdk, format, "failed", placement, message);
        if (auto* l = watched.get()) Guarded([&] { l->OnShowFailed(placement, error, message); });
    });
}

void SecondaryAdsService::Close() {
    if (!showing_) return;
    // Emptied before the task is posted, so the listener may show another placement from
    // OnShowCompleted.
    OnScreen s = std::move(*showing_);
    showing_.reset();
    // Decided at the moment of closing: with a closeAfter of 10 s, closing after 4 s counts as
    // Skipped even if the task runs later.
    ShowCompletion completion =
        s.time.Over(now()) ? ShowCompletion::Completed : ShowCompletion::Skipped;
    Post([s = std::move(s), completion] {
        AdsBehaviour::TraceAd(kSdk, s.format, "completed", s.placement, {},
                              {{"state", CompletionName(completion)}});
        if (auto* l = s.listener.get())
            Guarded([&] { l->OnShowCompleted(s.placement, completion); });
    });
}

bool SecondaryAdsService::CloseShowing() {
    if (!showing_) return false;
    Close();
    return true;
}

std::optional<PlacementOnScreen> SecondaryAdsService::Showing() const {
    if (!showing_) return std::nullopt;
    PlacementOnScreen out;
    out.placement = showing_->placement;
    out.format = showing_->format;
    out.duration = showing_->time.duration;
    out.remaining = showing_->time.Remaining(now());
    out.test = testMode_;
    return out;
}

// ---------------------------------------------------------------- the frame

void SecondaryAdsService::Tick() {
    // Closing comes before the hand-over, so its completion is posted ahead of the answers due
    // this frame. Without AutoClose the ad waits for CloseShowing.
    if (showing_ && AdsBehaviour::AutoClose() && showing_->time.Over(now())) Close();
    HandOverDue();
}

}  // namespace secondaryads
