#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"

namespace bw {

// Scene settings of the navigation mesh: a scene that holds one builds its mesh with these.
class NavMeshSurface : public Component {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    LayerMask layerMask = LayerMask::kEverything;
    // The mesh baked ahead of time from this scene (under assets/), used while it matches.
    std::string bakedFile;

    void Awake() override;

    template <class B>
    static void Describe(B& t) {
        t.field("agentRadius", &NavMeshSurface::agentRadius);
        t.field("agentHeight", &NavMeshSurface::agentHeight);
        t.field("agentMaxClimb", &NavMeshSurface::agentMaxClimb);
        t.field("agentMaxSlope", &NavMeshSurface::agentMaxSlope);
        t.field("cellSize", &NavMeshSurface::cellSize);
        t.field("cellHeight", &NavMeshSurface::cellHeight);
        t.field("layerMask", &NavMeshSurface::layerMask);
        t.field("bakedFile", &NavMeshSurface::bakedFile);
    }
};

}  // namespace bw
