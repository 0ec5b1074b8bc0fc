#pragma once
#include <utility>

#include "engine/scene/Reflection.h"

namespace bw {

// The solids a mesh renderer draws, each centred on its origin and scaled by its size:
// a box; a plane lying flat (facing +Y) and a quad standing up (facing -Z, towards a default
// camera), both one unit square; a sphere and a cylinder (upright, along Y) one unit across;
// a capsule whose width is size.x and whose whole height is size.y; a cone that narrows
// upwards (skirts, lamp shades).
enum class MeshShape { Box, Plane, Quad, Sphere, Capsule, Cylinder, Cone };

template <>
struct EnumNames<MeshShape> {
    static constexpr std::pair<const char*, MeshShape> names[] = {
        {"box", MeshShape::Box},         {"plane", MeshShape::Plane},
        {"quad", MeshShape::Quad},       {"sphere", MeshShape::Sphere},
        {"capsule", MeshShape::Capsule}, {"cylinder", MeshShape::Cylinder},
        {"cone", MeshShape::Cone}};
};

}  // namespace bw
