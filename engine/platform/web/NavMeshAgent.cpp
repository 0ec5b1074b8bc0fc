// The page's navigation agent: the same walk as on the desktop (engine/nav/NavMeshAgentWalk.cpp);
// its corridor (polygons, place, target) is kept by the bridge in bellwood_web.js, which runs
// Detour's own queries in the kept wasm build of the library.
#include "engine/nav/NavMeshAgent.h"

#include "engine/scene/Reflection.h"

extern "C" {
int bw_nav_corridor_new();
void bw_nav_corridor_free(int id);
int bw_nav_corridor_place(int id, const float* p, const float* ext, float* out);
int bw_nav_corridor_plan(int id, const float* dest, const float* ext);
int bw_nav_corridor_corners(int id, float* out, int max, int* end, float* pos, float* target);
int bw_nav_corridor_move(int id, const float* goal, float* out);
}

// The agent's handle on its corridor in the bridge.
class dtPathCorridor {
public:
    dtPathCorridor() : id(bw_nav_corridor_new()) {}
    ~dtPathCorridor() { bw_nav_corridor_free(id); }
    dtPathCorridor(const dtPathCorridor&) = delete;
    dtPathCorridor& operator=(const dtPathCorridor&) = delete;
    const int id;
};

namespace bw {
namespace {

constexpr int kMaxCorners = 16;

struct WayAhead {
    float v[kMaxCorners * 3];
    int n = 0;
    bool end = false;
    glm::vec3 pos{0.0f}, target{0.0f};
    glm::vec3 at(int i) const { return {v[i * 3], v[i * 3 + 1], v[i * 3 + 2]}; }
};

WayAhead FindCorners(const dtPathCorridor& c) {
    WayAhead k;
    int end = 0;
    k.n = bw_nav_corridor_corners(c.id, k.v, kMaxCorners, &end, &k.pos.x, &k.target.x);
    k.end = end != 0;
    return k;
}

}  // namespace

NavMeshAgent::NavMeshAgent() : corridor_(std::make_unique<dtPathCorridor>()) {}

NavMeshAgent::~NavMeshAgent() = default;

bool NavMeshAgent::PlaceCorridor(const glm::vec3& feet, const glm::vec3& extents,
                                 glm::vec3& nearest) {
    return bw_nav_corridor_place(corridor_->id, &feet.x, &extents.x, &nearest.x) != 0;
}

int NavMeshAgent::PlanCorridor(const glm::vec3& extents) {
    return bw_nav_corridor_plan(corridor_->id, &destination_.x, &extents.x);
}

// The page finds the corners afresh from the bridge every time; nothing is kept here.
float NavMeshAgent::Remaining() {
    WayAhead k = FindCorners(*corridor_);
    glm::vec3 at = k.pos;
    if (k.n == 0) return glm::distance(at, k.target);
    float sum = 0.0f;
    for (int i = 0; i < k.n; ++i) {
        sum += glm::distance(at, k.at(i));
        at = k.at(i);
    }
    if (!k.end) sum += glm::distance(at, k.target);
    return sum;
}

float NavMeshAgent::Stride(float distance, glm::vec3& start, glm::vec3& end) {
    start = FindCorners(*corridor_).pos;
    float left = distance;
    // Along the corners, turning as many as this frame's distance reaches.
    for (int guard = 0; guard < kMaxCorners && left > 1e-6f; ++guard) {
        WayAhead k = FindCorners(*corridor_);
        if (k.n == 0) break;
        glm::vec3 at = k.pos;
        glm::vec3 corner = k.at(0);
        float dist = glm::distance(at, corner);
        glm::vec3 goal = dist <= left ? corner : at + (corner - at) / dist * left;
        glm::vec3 q(0.0f);
        bw_nav_corridor_move(corridor_->id, &goal.x, &q.x);
        float moved = glm::distance(at, q);
        if (moved < 1e-6f) break;
        left -= moved;
    }
    end = FindCorners(*corridor_).pos;
    return distance - left;
}

// Measured again from the bridge rather than counted down.
float NavMeshAgent::RemainingAfter(float) {
    return Remaining();
}

BW_REGISTER_COMPONENT(NavMeshAgent)

}  // namespace bw
