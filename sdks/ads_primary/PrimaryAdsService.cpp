/*
 * Plays an ad network for the game: each request becomes a Decision drawn from the configured
 * rules, waits out its latency and is answered later through the main loop. Load,
 * ScheduleLoadAnswer and DeliverLoad form that path, and for a refreshing banner DeliverLoad
 * starts the next round itself. Show puts at most one full-screen ad into showing_, and Close,
 * reached from Tick or CloseShowing, takes it off. State such as status and showing_ changes at
 * once in Show and Close, while the events follow in posted tasks. Slots are shared with the ad
 * objects, so answers check that a slot is still alive and of the same generation.
 */
#include "sdks/ads_primary/PrimaryAdsService.h"

#include <algorithm>
#include <utility>

#include "engine/core/Trace.h"
#include "sdks/SdkSupport.h"
#include "sdks/ads_primary/PublishedTestUnits.h"

namespace primaryads {
namespace {

using sdksim::AdsBehaviour;

constexpr const char* kSdk = "primary";
// A banner refresh of 0 s still waits for the next frame: at most one answer per view per frame.
constexpr double kMinRefresh = 1e-3;

// Returns before any JSON is built when tracing is off. Banners also carry their size, so width
// 320 and height 50 are traced as "320x50".
void TraceSlot(const detail::AdSlot& s, std::string_view op, std::string_view error = {}) {
    if (!bw::Trace::Enabled()) return;
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    if (s.format == AdFormat::Banner)
        extra["size"] = std::to_string(s.size.width) + "x" + std::to_string(s.size.height);
    AdsBehaviour::TraceAd(kSdk, FormatName(s.format), op, s.unit, error, extra);
}

// A callback of game code that throws costs one error line, not the other callbacks.
template <class F>
void Guarded(F&& f) {
    sdksim::Guarded("primary ads: a callback failed", std::forward<F>(f));
}

}  // namespace

// The hook captures this, so the service must live for as long as the engine can run the hook.
PrimaryAdsService::PrimaryAdsService(bw::Engine& engine) : AdsNetworkService(engine, 1u) {
    engine.AddHook(bw::Phase::Input, [this] { Tick(); });
}

PrimaryAdsService* PrimaryAdsService::Find() {
    return sdksim::CurrentService<PrimaryAdsService>("primary ads");
}

// Reads the rules without rolling for fill. Show needs it because the Decision made at load time
// keeps neither the close time, the reward nor the show error.
sdksim::AdsBehaviour::Settings PrimaryAdsService::SettingsFor(AdFormat format,
                                                              const std::string& unit) {
    return Dice()
        .behaviour()
        .Resolve(kSdk, FormatName(format), unit, PublishedTestUnits::Contains(unit))
        .settings;
}

// Settles an answer before it is scheduled. The order of the checks matters: an early return
// leaves the later fields at their defaults, so a refused request has refresh -1.0 and a banner
// refused here is not refreshed again.
PrimaryAdsService::Decision PrimaryAdsService::Decide(AdFormat format, const std::string& unit,
                                                      const BannerSize* size) {
    Decision d;
    auto& dice = Dice();
    auto testFormat = PublishedTestUnits::FormatOf(unit);
    auto r = dice.behaviour().Resolve(kSdk, FormatName(format), unit, testFormat.has_value());
    // A request the network refuses outright answers at the next frame, whatever the rules say.
    if (unit.empty()) {
        d.failure = {AdFailure::Code::InvalidRequest, "invalid request: empty ad unit"};
        return d;
    }
    if (size && !size->valid()) {
        d.failure = {AdFailure::Code::InvalidRequest, "invalid request: banner size " +
                                                          std::to_string(size->width) + "x" +
                                                          std::to_string(size->height)};
        return d;
    }
    // Set before the format check, so a test unit of the wrong format is refused after the usual
    // latency, while the two refusals above keep latency 0.0.
    d.latency = r.settings.latency;
    if (testFormat && *testFormat != format) {
        d.failure = {AdFailure::Code::InvalidRequest,
                     std::string("invalid request: test ad unit of another format than ") +
                         FormatName(format)};
        return d;
    }
    d.neverAnswers = r.settings.neverAnswers;
    d.refresh = r.settings.refresh;
    // Reached even when neverAnswers is set; the callers test that flag before they look at fill.
    d.fill = dice.Chance(r.rule, r.settings.fill);
    if (!d.fill) d.failure = {AdFailure::Code::NoFill, r.settings.error};
    return d;
}

// ---------------------------------------------------------------- start-up

void PrimaryAdsService::Initialize(std::function<void(const InitStatus&)> done) {
    AdsBehaviour::TraceAd(kSdk, "init", "init", "");
    // Done covers a failed start too: later calls get the stored status again and no new start is
    // tried. The answer is still posted, so the callback does not run inside this call.
    if (initState_ == InitState::Done) {
        if (done)
            Post(
                [done = std::move(done), status = initStatus_] { Guarded([&] { done(status); }); });
        return;
    }
    // Queued before the Starting check, so a call made during start-up shares the answer already
    // on its way.
    if (done) initWaiters_.push_back(std::move(done));
    if (initState_ == InitState::Starting) return;
    initState_ = InitState::Starting;

    auto& dice = Dice();
    auto r = dice.behaviour().Resolve(kSdk, "init", "", false);
    // The state stays Starting here, so later calls only add to the waiters.
    if (r.settings.neverAnswers) return;
    bool ok = dice.Chance(r.rule, r.settings.fill);
    std::string error = ok ? std::string() : r.settings.error;
    ScheduleStart(r.settings.latency, [this, ok, error] {
        initState_ = InitState::Done;
        initStatus_ = InitStatus{ok, error};
        AdsBehaviour::TraceAd(kSdk, "init", ok ? "ready" : "failed", "", error);
        // The list is emptied and the state is Done before any callback runs. A callback that
        // calls Initialize again is therefore answered by a new post and cannot change the list
        // being walked.
        auto waiters = std::move(initWaiters_);
        initWaiters_.clear();
        for (auto& w : waiters)
            Guarded([&] { w(initStatus_); });
    });
}

// ---------------------------------------------------------------- loads

void PrimaryAdsService::Load(const std::shared_ptr<detail::AdSlot>& slot) {
    TraceSlot(*slot, "load");
    // Makes every answer still under way for this slot stale, a pending banner refresh included.
    // If the count goes from 3 to 4, an answer carrying 3 is dropped in DeliverLoad.
    ++slot->generation;
    // A slot on screen keeps Showing, because Close relies on that status to mark the ad Used.
    if (slot->status != detail::AdStatus::Showing) slot->status = detail::AdStatus::Loading;
    Decision d =
        Decide(slot->format, slot->unit, slot->format == AdFormat::Banner ? &slot->size : nullptr);
    // No event will follow; unless it is on screen, the slot stays Loading until another Load is
    // answered.
    if (d.neverAnswers) return;
    ScheduleLoadAnswer(slot, d);
}

void PrimaryAdsService::ScheduleLoadAnswer(const std::shared_ptr<detail::AdSlot>& slot,
                                           const Decision& d) {
    // Held weakly, so a pending answer does not keep a dropped ad's slot in memory.
    std::weak_ptr<detail::AdSlot> weak = slot;
    uint64_t generation = slot->generation;
    if (Schedule(d.latency, weak,
                 [this, weak, generation, d] { DeliverLoad(weak, generation, d); }))
        return;
    // Schedule took no answer, so the load fails through the same delivery path. This Decision has
    // refresh -1.0, which ends a banner's refresh chain until the next Load.
    Decision refused;
    refused.failure = {AdFailure::Code::TooManyRequests, "too many requests in flight"};
    Post([this, weak, generation, refused] { DeliverLoad(weak, generation, refused); });
}

void PrimaryAdsService::DeliverLoad(const std::weak_ptr<detail::AdSlot>& weak, uint64_t generation,
                                    const Decision& d) {
    auto slot = weak.lock();
    // Dropped by the game, or a newer load made this answer stale.
    if (!slot || !slot->alive || slot->generation != generation) return;
    // The locked slot keeps the signals in memory while handlers run, even if one of them drops
    // the ad object; alive then stops the remaining handlers.
    auto alive = [&slot] { return slot->alive; };
    if (d.fill) {
        // Only Loading moves to Loaded. An ad on screen stays Showing, and a banner that is
        // refreshed is already Loaded.
        if (slot->status == detail::AdStatus::Loading) slot->status = detail::AdStatus::Loaded;
        slot->hasAd = true;
        TraceSlot(*slot, "loaded");
        slot->loaded.Raise(alive);
    } else {
        // A banner keeps the ad it had, as a phone does when a refresh fails.
        if (slot->status == detail::AdStatus::Loading) slot->status = detail::AdStatus::Idle;
        TraceSlot(*slot, "failed", d.failure.message);
        slot->loadFailed.Raise(alive, d.failure);
    }
    // Checked again because the handlers above may have dropped the banner or called Load. A new
    // Load has its own answer and refresh chain, and going on here would run two chains for one
    // banner.
    if (slot->format == AdFormat::Banner && d.refresh >= 0.0 && slot->alive &&
        slot->generation == generation) {
        Decision next = Decide(AdFormat::Banner, slot->unit, &slot->size);
        if (next.neverAnswers) return;
        // The refresh interval replaces the latency: 30.0 gives the next answer 30 s from now, and
        // 0.0 becomes 0.001. The generation is not raised, so a Load in the meantime cancels this
        // round.
        next.latency = std::max(d.refresh, kMinRefresh);
        ScheduleLoadAnswer(slot, next);
    }
}

// There is no slot yet, so the token behind the returned handle takes its place: the answer holds
// it weakly and does nothing once it has expired. Without a callback nothing is decided or
// scheduled.
CallbackHandle PrimaryAdsService::LoadAppOpen(const std::string& unit, int orientation,
                                              AppOpenAd::LoadDone done) {
    AdsBehaviour::TraceAd(kSdk, FormatName(AdFormat::AppOpen), "load", unit);
    auto token = std::make_shared<int>(0);
    CallbackHandle handle(token);
    if (!done) return handle;
    Decision d = Decide(AdFormat::AppOpen, unit, nullptr);
    if (d.neverAnswers) return handle;
    std::weak_ptr<void> weak = token;
    // Builds the task for a given Decision, so the normal answer and the refusal below share the
    // same expiry check and tracing.
    auto answer = [weak, unit, orientation, done](const Decision& d) {
        return [weak, unit, orientation, done, d] {
            if (weak.expired()) return;
            if (d.fill) {
                std::shared_ptr<AppOpenAd> ad(new AppOpenAd(unit, orientation));
                AdsBehaviour::TraceAd(kSdk, FormatName(AdFormat::AppOpen), "loaded", unit);
                Guarded([&] { done(std::move(ad), AdFailure{}); });
            } else {
                AdsBehaviour::TraceAd(kSdk, FormatName(AdFormat::AppOpen), "failed", unit,
                                      d.failure.message);
                Guarded([&] { done(nullptr, d.failure); });
            }
        };
    };
    if (!Schedule(d.latency, weak, answer(d))) {
        Decision refused;
        refused.failure = {AdFailure::Code::TooManyRequests, "too many requests in flight"};
        Post(answer(refused));
    }
    return handle;
}

// ---------------------------------------------------------------- full screen

void PrimaryAdsService::Show(const std::shared_ptr<detail::AdSlot>& slot) {
    TraceSlot(*slot, "show");
    AdFailure failure;
    bool ok = false;
    // The first matching check names the failure. Showing the slot that is on screen right now
    // therefore reports AnotherAdShowing, not AlreadyShown.
    if (showing_) {
        failure = {AdFailure::Code::AnotherAdShowing, "another ad is on screen"};
    } else if (slot->status == detail::AdStatus::Used ||
               slot->status == detail::AdStatus::Showing) {
        failure = {AdFailure::Code::AlreadyShown, "ad already shown"};
    } else if (slot->status != detail::AdStatus::Loaded) {
        failure = {AdFailure::Code::NotReady, "ad not ready"};
    } else {
        auto settings = SettingsFor(slot->format, slot->unit);
        if (!settings.showError.empty()) {
            failure = {AdFailure::Code::ShowFailed, settings.showError};
            // A show that fails by rule uses the ad up as well; it has to be loaded again.
            slot->status = detail::AdStatus::Used;
        } else {
            ok = true;
            slot->status = detail::AdStatus::Showing;
            // Set now and not in the posted task, so a second Show in the same frame is already
            // refused. The close time and reward are fixed here for the whole show.
            showing_ = OnScreen{slot,
                                {now(), settings.closeAfter},
                                RewardItem{settings.rewardType, settings.rewardAmount}};
        }
    }
    if (!ok) {
        // The task owns the slot, so it can trace the failure even if the ad object is gone by
        // then; the alive check keeps the handlers silent.
        Post([slot, failure] {
            TraceSlot(*slot, "failed", failure.message);
            slot->showFailed.Raise([&slot] { return slot->alive; }, failure);
        });
        return;
    }
    Post([slot] {
        TraceSlot(*slot, "shown");
        slot->shown.Raise([&slot] { return slot->alive; });
    });
}

void PrimaryAdsService::Close() {
    if (!showing_) return;
    // Taken out before anything is posted, so a handler of the closing events may show another ad
    // straight away.
    OnScreen s = std::move(*showing_);
    showing_.reset();
    // Measured at the moment of closing, not when the task runs. With a closeAfter of 5 s, closing
    // after 3 s earns no reward.
    bool watched = s.time.Over(now());
    if (s.slot->status == detail::AdStatus::Showing) s.slot->status = detail::AdStatus::Used;
    // An ad dropped by the game while on screen still closes (and is traced), silently.
    Post([s = std::move(s), watched] {
        const auto& slot = s.slot;
        auto alive = [&slot] { return slot->alive; };
        if (slot->format == AdFormat::Rewarded && watched) {
            TraceSlot(*slot, "reward");
            slot->rewardEarned.Raise(alive, s.reward);
        }
        TraceSlot(*slot, "closed");
        slot->closed.Raise(alive);
    });
}

// True means that an ad was taken off the screen; its events still come later, in the task Close
// posts.
bool PrimaryAdsService::CloseShowing() {
    if (!showing_) return false;
    Close();
    return true;
}

std::optional<FullScreenOnScreen> PrimaryAdsService::Showing() const {
    if (!showing_) return std::nullopt;
    FullScreenOnScreen out;
    out.format = showing_->slot->format;
    out.unit = showing_->slot->unit;
    out.duration = showing_->time.duration;
    out.remaining = showing_->time.Remaining(now());
    out.test = PublishedTestUnits::Contains(out.unit);
    return out;
}

// ---------------------------------------------------------------- banners

void PrimaryAdsService::AddBanner(const std::shared_ptr<detail::AdSlot>& slot) {
    // Slots are held weakly and the entries of dropped banners are swept here and in Banners, so
    // the list does not grow with every banner ever made.
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    banners_.push_back(slot);
}

void PrimaryAdsService::SetBannerVisible(const std::shared_ptr<detail::AdSlot>& slot,
                                         bool visible) {
    TraceSlot(*slot, visible ? "show" : "hide");
    // Only the flag changes: a hidden banner keeps its ad and goes on refreshing.
    slot->visible = visible;
}

std::vector<BannerOnScreen> PrimaryAdsService::Banners() {
    std::vector<BannerOnScreen> out;
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    for (const auto& w : banners_) {
        auto s = w.lock();
        // A slot can outlive its ad object while a task or another owner still holds it, so a
        // successful lock is not enough.
        if (!s || !s->alive) continue;
        BannerOnScreen b;
        b.unit = s->unit;
        b.size = s->size;
        b.anchor = s->anchor;
        b.customPosition = s->customPosition;
        b.x = s->x;
        b.y = s->y;
        b.visible = s->visible;
        b.hasAd = s->hasAd;
        b.test = PublishedTestUnits::Contains(s->unit);
        out.push_back(std::move(b));
    }
    return out;
}

// ---------------------------------------------------------------- application state

CallbackHandle PrimaryAdsService::SubscribeAppState(std::function<void(AppState)> handler) {
    auto token = std::make_shared<int>(0);
    std::erase_if(appStateListeners_, [](const auto& l) { return l.token.expired(); });
    // An empty handler is not stored, yet the caller still gets a handle.
    if (handler) appStateListeners_.push_back({token, std::move(handler)});
    return CallbackHandle(token);
}

void PrimaryAdsService::NotifyAppState(AppState state) {
    // The listeners are read when the task runs, so one that subscribes after this call but before
    // the task is told too.
    Post([this, state] {
        std::erase_if(appStateListeners_, [](const auto& l) { return l.token.expired(); });
        // Copied because a handler may subscribe, which changes the member vector during the loop.
        auto listeners = appStateListeners_;
        // The token is tested again for each listener, since an earlier handler may have dropped a
        // later one's handle.
        for (auto& l : listeners)
            if (!l.token.expired()) Guarded([&] { l.handler(state); });
    });
}

// ---------------------------------------------------------------- the frame

void PrimaryAdsService::Tick() {
    // Closing comes first, so the closing events are posted ahead of the answers due this frame.
    // Without AutoClose the ad stays until CloseShowing.
    if (showing_ && AdsBehaviour::AutoClose() && showing_->time.Over(now())) Close();
    HandOverDue();
}

}  // namespace primaryads
