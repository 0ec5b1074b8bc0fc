/*
 * Gathers triangles in screen pixels and sends them to GL in batches. Quad, Rect and Polygon go
 * through Prepare, which flushes what is pending when the texture, mode or opacity changes; Flush
 * then draws each batch with the one state recorded for it. Init must succeed first, and a frame
 * is Begin, the shapes, then End. There is no depth test, so later shapes cover earlier ones.
 */
#include "engine/gl/UIPainter.h"

#include <chrono>
#include <cstddef>

namespace bw {
namespace {

// Maps pixels to clip space: x = 200 on a screen 800 wide becomes -0.5. y is not flipped, so the
// origin stays at the bottom.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// In mode 1 the red channel becomes the alpha of a white texel: coverage 0.5 under a tint with
// alpha 0.8 gives 0.4.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uMode == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = vColor * t;
}
)";

}  // namespace

UIPainter::~UIPainter() {
    if (!gl.DeleteBuffers) return;
    if (vbo_) gl.DeleteBuffers(1, &vbo_);
    if (vao_) gl.DeleteVertexArrays(1, &vao_);
    if (white_) gl.DeleteTextures(1, &white_);
    if (sampler_) gl.DeleteSamplers(1, &sampler_);
}

bool UIPainter::Init(GlslDialect dialect, std::string& error) {
    if (!program_.Build(kVertex, kFragment, dialect, error)) return false;
    uScreen_ = program_.Uniform("uScreen");
    uMode_ = program_.Uniform("uMode");
    uTex_ = program_.Uniform("uTex");
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vbo_);
    gl.BindVertexArray(vao_);
    // Must be bound before the attribute calls, as each one records the current buffer in the
    // vertex array. The locations match those in kVertex.
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(Vertex, pos)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(Vertex, color)));
    gl.BindVertexArray(0);

    // Sampling white leaves the tint unchanged, so plain shapes need no shader of their own.
    const unsigned char white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &white_);
    gl.BindTexture(GL_TEXTURE_2D, white_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // UI pictures never repeat: clamp, so their edges don't pick up the opposite side.
    gl.GenSamplers(1, &sampler_);
    gl.SamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.SamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.SamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl.SamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    vertices_.reserve(4096);
    return true;
}

void UIPainter::Begin(glm::vec2 screen) {
    screen_ = screen;
    drawCalls_ = 0;
    glSeconds_ = 0.0;
    vertices_.clear();
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // Alpha has its own factors so that it builds up: 0.5 drawn over 0.5 leaves 0.75, where the
    // colour factors would leave 0.5.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Has to run before a shape's vertices are added, since Flush draws all pending ones with the
// state held here.
void UIPainter::Prepare(GLuint texture, Mode mode, bool opaque) {
    // Swapped before the comparison below, so that plain shapes in a row share a batch.
    if (texture == 0) {
        texture = white_;
        mode = Mode::Texture;
    }
    // Glyph edges cover their pixels only in part, so text is blended whatever the caller
    // promised.
    if (mode == Mode::Coverage) opaque = false;
    if (!vertices_.empty() && (texture != texture_ || mode != mode_ || opaque != opaque_)) Flush();
    texture_ = texture;
    mode_ = mode;
    opaque_ = opaque;
}

void UIPainter::Quad(const glm::vec2 p[4], const glm::vec2 uv[4], glm::vec4 color, GLuint texture,
                     Mode mode, bool opaque) {
    Prepare(texture, mode, opaque && color.a >= 1.0f);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        vertices_.push_back({p[i], uv[i], color});
}

void UIPainter::Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    const glm::vec2 p[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Quad(p, uv, color, 0, Mode::Texture, true);
}

void UIPainter::Polygon(const std::vector<glm::vec2>& p, const std::vector<glm::vec2>& uv,
                        glm::vec4 color, GLuint texture, bool opaque) {
    if (p.size() < 3 || uv.size() != p.size()) return;
    Prepare(texture, Mode::Texture, opaque && color.a >= 1.0f);
    // Five points give three triangles: 0 1 2, 0 2 3 and 0 3 4.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        vertices_.push_back({p[0], uv[0], color});
        vertices_.push_back({p[i], uv[i], color});
        vertices_.push_back({p[i + 1], uv[i + 1], color});
    }
}

void UIPainter::Flush() {
    if (vertices_.empty()) return;
    auto start = std::chrono::steady_clock::now();
    // Blending reads every pixel back; skip it where nothing shows through.
    if (opaque_)
        gl.Disable(GL_BLEND);
    else
        gl.Enable(GL_BLEND);
    program_.Use();
    gl.Uniform2f(uScreen_, screen_.x, screen_.y);
    gl.Uniform1i(uMode_, mode_ == Mode::Coverage ? 1 : 0);
    gl.Uniform1i(uTex_, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    // The text atlas has no mipmaps: sample it without the UI sampler.
    gl.BindSampler(0, mode_ == Mode::Coverage || texture_ == white_ ? 0 : sampler_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = vertices_.size() * sizeof(Vertex);
    // Grows to twice the need and never shrinks: a batch of 1000 bytes over a capacity of 800
    // makes it 2000.
    if (bytes > capacity_) capacity_ = bytes * 2;
    // Fresh storage each time, so the driver needn't wait for the previous draw.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    // A bound sampler overrides a texture's own filter and wrap settings, so leaving it would
    // affect whatever is drawn next on this unit.
    gl.BindSampler(0, 0);
    ++drawCalls_;
    vertices_.clear();
    // Counts the time the calls take on the CPU, not how long the GPU works on them.
    glSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bw
