/*
 * Copies a mesh into GL buffers once and draws it from there. The constructor records buffers and
 * vertex layout in a vertex array, so Bind alone restores them for DrawBound. Building, drawing
 * and destroying all need the owning context to be current.
 */
#include "engine/gl/GpuMesh.h"

#include <cstddef>

namespace bw {

GpuMesh::GpuMesh(const MeshData& data)
    : count_(static_cast<GLsizei>(data.indices.size())),
      center_(data.boundsCenter()),
      radius_(data.boundsRadius()) {
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vbo_);
    gl.GenBuffers(1, &ibo_);
    // Must come before the index buffer binding, which is stored in the bound vertex array.
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl.BufferData(GL_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                  data.vertices.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                  data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    // Unbound so that later index buffer bindings don't alter this mesh.
    gl.BindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    // Null when GL was never loaded, so there's nothing to free.
    if (!gl.DeleteBuffers) return;
    gl.DeleteBuffers(1, &vbo_);
    gl.DeleteBuffers(1, &ibo_);
    gl.DeleteVertexArrays(1, &vao_);
}

void GpuMesh::Draw() const {
    Bind();
    DrawBound();
}

void GpuMesh::DrawBound() const {
    // The null pointer means offset 0 in the bound index buffer.
    gl.DrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace bw
