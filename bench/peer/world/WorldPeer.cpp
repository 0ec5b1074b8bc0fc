// Bellwood's side of the world peer: builds the world gen_world.py expanded (the same file the
// Godot side builds from), plays its frames at one 60 Hz physics step each, and prints the time
// they took and where things ended up, as JSON. With --empty it plays the frames of an empty
// world, the floor subtracted on both sides.
//   bellwood_world_peer world.json [--navmesh out.json] | --empty FRAMES
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"

namespace {

using nlohmann::json;

glm::vec3 Vec(const json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}

json Json(glm::vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// The world's one script: every crate's velocity each step, the character's walk, the agent's
// turns at each end of its way.
class Director : public bw::Component {
public:
    std::vector<bw::RigidBody*> crates;
    bw::CharacterController* character = nullptr;
    bw::NavMeshAgent* agent = nullptr;
    float crateSpeed = 1, crateTurn = 1, walkSpeed = 3, walkRadius = 5, gravity = 9.81f;
    float step = 1.0f / 60.0f;
    glm::vec3 from{0.0f}, to{0.0f};
    bool towardsEnd = true;
    int steps = 0;
    float fall = 0.0f;

    void FixedUpdate() override {
        const float t = static_cast<float>(steps++) * step;
        const glm::vec3 v(std::cos(crateTurn * t), 0.0f, std::sin(crateTurn * t));
        for (bw::RigidBody* c : crates)
            c->velocity = v * crateSpeed;
        const float a = walkSpeed / walkRadius * t;
        glm::vec3 walk = glm::vec3(-std::sin(a), 0.0f, std::cos(a)) * walkSpeed;
        fall -= gravity * step;
        character->Move((walk + glm::vec3(0.0f, fall, 0.0f)) * step);
        if (character->isGrounded()) fall = 0.0f;
    }
    void Update() override {
        if (agent->hasPath()) return;
        towardsEnd = !towardsEnd;
        agent->SetDestination(towardsEnd ? from : to);
    }
};

int Empty(int frames) {
    bw::Engine engine;
    const double dt = static_cast<double>(1.0f / 60.0f);
    engine.Frame(dt);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        engine.Frame(dt);
    auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0);
    std::printf("%s\n", json{{"frames", frames}, {"usec", us.count()}}.dump().c_str());
    return 0;
}

int Play(const json& w, const std::string& navOut) {
    bw::Engine engine;
    const int hz = w.at("hz").get<int>();
    // The frame as the step's own float, so that every frame makes exactly one step.
    const float step = 1.0f / static_cast<float>(hz);
    engine.setFixedDeltaTime(step);
    for (const json& b : w.at("boxes")) {
        bw::SceneObject* o = engine.CreateObject("Static");
        o->transform().setLocalPosition(Vec(b.at("at")));
        o->transform().setEulerAngles({0.0f, b.at("yaw").get<float>(), 0.0f});
        o->AddComponent<bw::BoxCollider>()->size = Vec(b.at("size"));
    }
    auto* director = engine.CreateObject("Director")->AddComponent<Director>();
    director->step = step;
    director->crateSpeed = w.at("crate_speed").get<float>();
    director->crateTurn = w.at("crate_turn").get<float>();
    for (const json& c : w.at("crates")) {
        bw::SceneObject* o = engine.CreateObject("Crate");
        o->transform().setLocalPosition(Vec(c));
        o->AddComponent<bw::BoxCollider>()->size = {1, 1, 1};
        auto* rb = o->AddComponent<bw::RigidBody>();
        rb->useGravity = false;
        director->crates.push_back(rb);
    }
    const json& ch = w.at("character");
    const float radius = ch.at("radius").get<float>();
    bw::SceneObject* walker = engine.CreateObject("Character");
    walker->transform().setLocalPosition(
        Vec(ch.at("center")) +
        glm::vec3(radius, ch.at("capsule_height").get<float>() / 2.0f, 0.0f));
    auto* cc = walker->AddComponent<bw::CharacterController>();
    cc->radius = ch.at("capsule_radius").get<float>();
    cc->height = ch.at("capsule_height").get<float>();
    director->character = cc;
    director->walkSpeed = ch.at("speed").get<float>();
    director->walkRadius = radius;
    director->gravity = ch.at("gravity").get<float>();

    const json& ag = w.at("agent");
    bw::NavMesh& nav = engine.Service<bw::NavMesh>();
    if (!nav.Build()) return 1;
    bw::SceneObject* a = engine.CreateObject("Agent");
    a->transform().setLocalPosition(Vec(ag.at("from")));
    auto* agent = a->AddComponent<bw::NavMeshAgent>();
    agent->speed = ag.at("speed").get<float>();
    agent->acceleration = 1e6f;  // straight to its speed, as the other side walks
    agent->autoBraking = false;
    agent->updateRotation = false;
    director->agent = agent;
    director->from = Vec(ag.at("from"));
    director->to = Vec(ag.at("to"));

    if (!navOut.empty()) {
        // The same polygons for the other side; its winding is the other way round.
        json verts = json::array(), polys = json::array();
        int next = 0;
        for (const auto& poly : nav.Polygons()) {
            json idx = json::array();
            for (auto it = poly.rbegin(); it != poly.rend(); ++it) {
                verts.push_back(Json(*it));
                idx.push_back(next++);
            }
            polys.push_back(idx);
        }
        std::ofstream(navOut) << json{{"vertices", verts}, {"polygons", polys}}.dump();
    }

    const int frames = w.at("frames").get<int>();
    const double dt = static_cast<double>(step);
    engine.Frame(dt);  // starts, first-frame work; the other side's timing also begins after it
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        engine.Frame(dt);
    auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0);
    json out{{"frames", frames},
             {"steps", director->steps},
             {"usec", us.count()},
             {"character", Json(walker->transform().position())},
             {"agent", Json(a->transform().position())}};
    json crates = json::array();
    for (bw::RigidBody* c : director->crates)
        crates.push_back(Json(c->transform().position()));
    out["crates"] = crates;
    std::printf("%s\n", out.dump().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        bw::Log::SetEcho(false);
        if (argc == 3 && std::string(argv[1]) == "--empty") return Empty(std::stoi(argv[2]));
        if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--navmesh")) {
            std::fprintf(stderr, "usage: bellwood_world_peer world.json [--navmesh out.json]\n");
            return 2;
        }
        std::ifstream in(argv[1]);
        json w = json::parse(in);
        return Play(w, argc == 4 ? argv[3] : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bellwood_world_peer: %s\n", e.what());
        return 1;
    }
}
