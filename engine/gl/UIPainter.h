#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/gl/GlApi.h"
#include "engine/gl/ShaderProgram.h"

namespace bw {

// Batched 2D drawing in screen pixels (origin bottom-left, y up): tinted quads and polygons,
// plain, textured, or text (the texture's red channel as coverage). Consecutive shapes with the
// same texture go out in one draw call.
class UIPainter {
public:
    enum class Mode { Texture, Coverage };

    UIPainter() = default;
    ~UIPainter();
    UIPainter(const UIPainter&) = delete;
    UIPainter& operator=(const UIPainter&) = delete;

    bool Init(GlslDialect dialect, std::string& error);

    // Starts a frame of `screen` pixels; sets the blend state.
    void Begin(glm::vec2 screen);
    // Corners in order around the quad, with their texture coordinates. texture 0: plain colour.
    // `opaque` promises that every pixel drawn covers what is below, so no blending is needed.
    void Quad(const glm::vec2 p[4], const glm::vec2 uv[4], glm::vec4 color, GLuint texture,
              Mode mode = Mode::Texture, bool opaque = false);
    // Opaque when the colour is.
    void Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
    // A polygon as a fan from its first point (convex, or star-shaped around that point).
    void Polygon(const std::vector<glm::vec2>& p, const std::vector<glm::vec2>& uv, glm::vec4 color,
                 GLuint texture, bool opaque = false);
    void Flush();
    void End() { Flush(); }

    size_t drawCalls() const { return drawCalls_; }
    // Time spent inside GL calls since Begin (the driver's share of the drawing).
    double glSeconds() const { return glSeconds_; }

private:
    struct Vertex {
        glm::vec2 pos;
        glm::vec2 uv;
        glm::vec4 color;
    };
    void Prepare(GLuint texture, Mode mode, bool opaque);

    ShaderProgram program_;
    GLint uScreen_ = -1, uMode_ = -1, uTex_ = -1;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0, sampler_ = 0;
    size_t capacity_ = 0;
    std::vector<Vertex> vertices_;
    GLuint texture_ = 0;
    Mode mode_ = Mode::Texture;
    bool opaque_ = false;
    glm::vec2 screen_{1.0f};
    size_t drawCalls_ = 0;
    double glSeconds_ = 0.0;
};

}  // namespace bw
