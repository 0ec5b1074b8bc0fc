#pragma once
#include <glm/glm.hpp>

#include "engine/gl/GlApi.h"
#include "engine/gl/MeshData.h"

namespace bw {

// A triangle list uploaded to the current context: attributes 0 position, 1 normal, 2 uv.
class GpuMesh {
public:
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Draw() const;
    // Binds once for several draws.
    void Bind() const { gl.BindVertexArray(vao_); }
    void DrawBound() const;

    glm::vec3 boundsCenter() const { return center_; }
    float boundsRadius() const { return radius_; }

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLsizei count_ = 0;
    glm::vec3 center_{0.0f};
    float radius_ = 0.0f;
};

}  // namespace bw
