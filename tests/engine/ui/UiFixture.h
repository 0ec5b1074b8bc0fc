/*
 * Sets up small UI scenes in a fresh engine for each test and records which bound handlers ran. A
 * test begins with MakeCanvas, hangs rects or buttons under the object it returns, and calls
 * MakeProbe when it needs handlers to bind to. ReadField sets a single component field from JSON,
 * so a test can cover the scene-file path without writing a whole scene.
 */
#pragma once
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIService.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"

namespace uitest {

// Handler methods for scene bindings; records what was called.
class UiProbe : public bw::Component {
public:
    std::vector<std::string> calls;
    void Play_btn() { calls.push_back("Play"); }
    void Level(int i) { calls.push_back("Level" + std::to_string(i)); }
    // std::to_string writes six decimals, so Volume(0.5f) is recorded as "Volume0.500000".
    void Volume(float v) { calls.push_back("Volume" + std::to_string(v)); }
    void Down() { calls.push_back("Down"); }
    void Up() { calls.push_back("Up"); }
    // Throws without recording, so calls keeps what it held before.
    void Boom() { throw std::runtime_error("boom"); }
    template <class B>
    static void Describe(B& t) {
        t.method("Play_btn", &UiProbe::Play_btn);
        t.method("Level", &UiProbe::Level);
        t.method("Volume", &UiProbe::Volume);
        t.method("Down", &UiProbe::Down);
        t.method("Up", &UiProbe::Up);
        t.method("Boom", &UiProbe::Boom);
    }
};

struct UiFixture : ::testing::Test {
    bw::Engine engine;
    // Taken from engine, which must stay declared above it because members are initialised in
    // declaration order.
    bw::UIService& ui = engine.Service<bw::UIService>();

    void SetUp() override {
        bw::Log::SetEcho(false);
        // The log is reached through static calls and outlives a fixture, so lines from an earlier
        // test are dropped here.
        bw::Log::ClearRecent();
    }

    bw::SceneObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto* o = engine.CreateObject(name);
        o->AddComponent<bw::Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // With the default anchors and pivot, all at the middle, pos runs from the parent's centre to
    // this rect's centre.
    bw::SceneObject* MakeRect(bw::SceneObject* parent, const std::string& name, glm::vec2 pos,
                              glm::vec2 size, glm::vec2 anchorMin = {0.5f, 0.5f},
                              glm::vec2 anchorMax = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f}) {
        auto* o = engine.activeScene()->CreateObject(name, parent);
        auto* rt = o->AddComponent<bw::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
    // A button with its image, centred at `pos` from the parent's centre.
    bw::UIButton* MakeButton(bw::SceneObject* parent, const std::string& name, glm::vec2 pos,
                             glm::vec2 size = {100.0f, 50.0f}) {
        auto* o = MakeRect(parent, name, pos, size);
        o->AddComponent<bw::UIImage>();
        return o->AddComponent<bw::UIButton>();
    }
    // Reads one field as a scene file would, references resolved against the active scene.
    void ReadField(bw::Component& c, const std::string& field, const bw::Json& value) {
        const bw::TypeInfo* info = bw::ComponentRegistry::Get().Find(c.typeName());
        ASSERT_NE(info, nullptr) << c.typeName();
        const bw::FieldInfo* f = info->FindField(field);
        ASSERT_NE(f, nullptr) << c.typeName() << "." << field;
        bw::LoadContext ctx;
        ctx.file = "test.scene.json";
        ctx.scene = engine.activeScene();
        // RunDeferred runs only if the read succeeded. A failed ASSERT leaves this helper but not
        // the calling test.
        ASSERT_TRUE(f->read(c, value, ctx) && ctx.RunDeferred()) << ctx.error;
    }
    UiProbe* MakeProbe() {
        auto* o = engine.CreateObject("Handlers");
        return o->AddComponent<UiProbe>();
    }
};

}  // namespace uitest
