#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/gl/GlApi.h"

namespace bw {

// Which GLSL the context speaks. Shader bodies are written once, in the common subset of
// GLSL 3.30 core and GLSL ES 3.00, and get the matching header.
enum class GlslDialect { Desktop330, Es300 };

// A linked vertex + fragment program on the current context.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // The full source handed to the compiler for a body.
    static std::string WithHeader(std::string_view body, GlslDialect dialect, bool fragment);

    // False with the compiler's or linker's log in `error`.
    bool Build(std::string_view vertexBody, std::string_view fragmentBody, GlslDialect dialect,
               std::string& error);
    bool valid() const { return program_ != 0; }

    void Use() const { gl.UseProgram(program_); }
    GLint Uniform(const char* name) const { return gl.GetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace bw
