#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/ui/Sprite.h"
#include "game/gameplay/GameplayFixture.h"

namespace tasktest {

// The gameplay fixture with the pieces tasks are wired to, and a recorder that turns the trace
// into a readable timeline: "1.60 Here off", "0.00 icon ui/bag.png", "0.50 Player Picked",
// "0.00 click", "1.00 checkpoint 1", "0.60 level complete".
struct TaskFixture : gameplaytest::GameplayFixture {
    static std::shared_ptr<bw::Sprite> Icon(const std::string& name) {
        return bw::Sprite::Placeholder("ui/" + name + ".png");
    }
    static bw::SceneObject* TasksOf(bw::Scene& s, int level = 0) {
        return s.Find("/Level" + std::to_string(level) + "/Tasks");
    }
    // An interactable's object under the level's tasks, with a collider and a first child
    // ("Look", the sign over it).
    template <class T>
    T* Item(bw::Scene& s, const std::string& name, int level = 0) {
        bw::SceneObject* o = Touchable(s, name, TasksOf(s, level));
        s.CreateObject("Look", o);
        return o->AddComponent<T>();
    }
    // This place's marker "Here" (with its sign "HereSign"), the next place "There" (hidden)
    // and a two-step trail "S0", "S1" (hidden).
    bw::SceneObject* Here(bw::Scene& s, int level = 0) {
        if (auto* o = s.Find("/Level" + std::to_string(level) + "/Tasks/Here")) return o;
        auto* o = s.CreateObject("Here", TasksOf(s, level));
        s.CreateObject("HereSign", o);
        return o;
    }
    bw::SceneObject* There(bw::Scene& s, int level = 0) {
        if (auto* o = s.Find("/Level" + std::to_string(level) + "/Tasks/There")) return o;
        return Hidden(s, "There", TasksOf(s, level));
    }
    std::vector<bw::Ref<bw::SceneObject>> Trail(bw::Scene& s, int level = 0) {
        bw::SceneObject* tasks = TasksOf(s, level);
        return {Hidden(s, "S0", tasks), Hidden(s, "S1", tasks)};
    }
    bw::SceneObject* Carried(bw::Scene& s, const std::string& name = "Carried", int level = 0) {
        auto* o = s.CreateObject(name, TasksOf(s, level));
        o->transform().setPosition({5.0f, 0.5f, 5.0f});
        return o;
    }
    static bw::SceneObject* HandOf(bw::Scene& s) { return s.Find("/Player/Hand"); }
    // An item that goes into the hand, wired as the rows need it: `icon` on its button, a
    // "Carried" object in `carried` and the teacher's hand.
    template <class T>
    T* HandItem(bw::Scene& s, const std::string& name, std::shared_ptr<bw::Sprite> T::*icon,
                const std::string& iconName, bw::Ref<bw::SceneObject> T::*carried) {
        T* item = Item<T>(s, name);
        item->*icon = Icon(iconName);
        item->*carried = Carried(s);
        item->hand = HandOf(s);
        return item;
    }

    // The trace since the last clear as a timeline, in seconds after `from`.
    static std::vector<std::string> Timeline(double from) {
        std::vector<std::string> out;
        for (const auto& e : bw::Trace::Captured()) {
            std::string what = Describe(e);
            if (what.empty()) continue;
            out.push_back(At(e.value("t", 0.0) - from) + what);
        }
        return out;
    }
    // Seconds to the hundredth ("1.60 "); the trace keeps its times to a tenth of a millisecond.
    static std::string At(double seconds) {
        long hundredths = std::lround(seconds * 100.0);
        char at[32];
        std::snprintf(at, sizeof at, "%ld.%02ld ", hundredths / 100, hundredths % 100);
        return at;
    }
    static std::string Name(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    static std::string Describe(const nlohmann::ordered_json& e) {
        std::string ev = e.value("ev", "");
        std::string object = e.value("object", "");
        if (ev == "active") return Name(object) + (e.value("value", false) ? " on" : " off");
        if (ev == "image" && e.contains("sprite") && Name(object) == "InteractBtn")
            return "icon " + e.value("sprite", "");
        if (ev == "anim" && e.contains("trigger"))
            return Name(object) + " " + e.value("trigger", "");
        if (ev == "anim" && e.contains("flag"))
            return Name(object) + " " + e.value("flag", "") + "=" + e["value"].dump();
        if (ev == "sound" && Name(e.value("source", "")) == "Music") return "click";
        if (ev == "log" && e.value("text", "").rfind("checkpoint", 0) == 0)
            return e.value("text", "");
        if (ev == "text" && Name(object) == "LevelScore") return "level complete";
        return "";
    }
    // Expected moments: 'A' after the approach, 'T' after the tap.
    struct Moment {
        char from;
        double at;
        std::string what;
    };
    using Moments = std::vector<Moment>;
    static std::vector<std::string> Expected(const Moments& moments, double tapAt) {
        std::vector<std::string> out;
        for (const auto& m : moments) {
            out.push_back(At(m.at + (m.from == 'T' ? tapAt : 0.0)) + m.what);
        }
        return out;
    }
    // Runs of moments one after the other, in the order given.
    static Moments Join(std::initializer_list<Moments> runs) {
        Moments out;
        for (const Moments& run : runs)
            out.insert(out.end(), run.begin(), run.end());
        return out;
    }
    // The detector takes the controls away on approach.
    static Moments Approach() { return {{'A', 0, "ControllerPanel off"}}; }
    // The interact button comes up with `icon`, `at` s after the approach.
    static Moments Offered(const std::string& icon, double at = 0) {
        return {{'A', at, "icon ui/" + icon + ".png"}, {'A', at, "InteractBtn on"}};
    }
    // The tap takes the item into the hand: the button goes and the teacher plays her pick-up.
    static Moments PickedUp() {
        return {{'T', 0, "InteractBtn off"}, {'T', 0, "Player Picked"}, {'T', 0, "Player Idle"}};
    }
    // The two-step trail laid `at` s after `from`; this place's marker goes 0.1 s after it.
    static Moments TrailOut(char from, double at) {
        return {{from, at + 0.5, "S0 on"}, {from, at + 1.0, "S1 on"}, {from, at + 1.6, "Here off"}};
    }

    // Plays level `level` with the walking controls shown, approaches `item`, taps the interact
    // button `tapAt` s later (never when negative) and runs until `until` s after the approach.
    // Returns the timeline.
    std::vector<std::string> Run(const std::string& item, double tapAt, double until,
                                 int level = 0) {
        Play(level);
        ui->ControllerPanel->SetActive(true);
        bw::Trace::ClearCaptured();
        double from = engine.time();
        Enter(Obj("/Level" + std::to_string(level) + "/Tasks/" + item));
        if (tapAt >= 0) {
            Step(tapAt);
            EXPECT_TRUE(InteractButton().Click()) << "the interact button was not there to tap";
            Step(until - tapAt);
        } else {
            Step(until);
        }
        return Timeline(from);
    }

    // One interactable of a table: how it is wired, when its button is tapped, what happens
    // and when, and what walking away does.
    struct Row {
        const char* item;  // the interactable's object under the level's tasks
        std::function<void(TaskFixture&, bw::Scene&)> build;
        double tapAt;  // seconds after the approach; negative: no button to tap
        double until;
        Moments timeline;
        char leave;
        int level = 0;
        // Checks of the end state.
        std::function<void(TaskFixture&)> after = nullptr;
    };
    void RunRows(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.item << " on level " << row.level);
            levels.assign(static_cast<size_t>(row.level) + 1,
                          gameplaytest::LevelSetup{.script = "CheckpointLog"});
            content = [this, &row](bw::Scene& s) { row.build(*this, s); };
            EXPECT_EQ(Run(row.item, row.tapAt, row.until, row.level),
                      Expected(row.timeline, row.tapAt));
            EXPECT_EQ(ErrorLines(), 0);
            // Whatever was carried ends at the hand's origin, parented to it.
            std::string tasks = "/Level" + std::to_string(row.level) + "/Tasks/";
            EXPECT_EQ(engine.Find(tasks + "Carried"), nullptr) << "the carried object stayed put";
            if (bw::SceneObject* carried = engine.Find("/Player/Hand/Carried")) {
                EXPECT_TRUE(glm::all(glm::epsilonEqual(carried->transform().localPosition(),
                                                       glm::vec3(0.0f), 1e-4f)));
            }
            if (row.after) row.after(*this);
            EXPECT_EQ(LeaveKind(row.item, row.level), row.leave);
            bw::Log::ClearRecent();
        }
        content = nullptr;
    }

    // What walking away from `item` does to the interact button: 'A' its handlers dropped
    // and hidden, 'B' only hidden, 'C' nothing. "Exit" goes to the error log in each case.
    char LeaveKind(const std::string& item, int level = 0) {
        Play(level);
        bw::SceneObject* o = Obj("/Level" + std::to_string(level) + "/Tasks/" + item);
        Enter(o);
        bw::UIButton& button = InteractButton();
        if (button.clickEvent.listenerCount() == 0) {
            button.clickEvent.AddListener([] {});
            ui->InteractBtn->SetActive(true);
        }
        size_t listeners = button.clickEvent.listenerCount();
        int exits = bw::Log::Count("Exit", true);
        Leave(o);
        EXPECT_EQ(bw::Log::Count("Exit", true), exits + 1);
        bool shown = ui->InteractBtn->activeSelf();
        size_t now = button.clickEvent.listenerCount();
        if (now == 0 && !shown) return 'A';
        if (now == listeners && !shown) return 'B';
        if (now == listeners && shown) return 'C';
        return '?';
    }
};

}  // namespace tasktest
