/*
 * Hands the component's values to the navigation mesh service on waking; SetSettings marks the
 * mesh out of date, so the next build uses them.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/nav/NavMesh.h"
#include "engine/scene/Reflection.h"

namespace bw {

void NavMeshSurface::Awake() {
    NavMesh::Settings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.layerMask = layerMask;
    s.bakedFile = bakedFile;
    NavMesh::Current().SetSettings(s);
}

BW_REGISTER_COMPONENT(NavMeshSurface)

}  // namespace bw
