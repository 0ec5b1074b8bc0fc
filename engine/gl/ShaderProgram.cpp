/*
 * Turns a pair of shader bodies into a linked GL program. Build puts the dialect's header before
 * each body, compiles both, links them, and only then replaces the program held before, so a
 * failed rebuild leaves the old one usable. Its failure paths delete the GL objects made so far
 * and leave the driver's log in `error`.
 */
#include "engine/gl/ShaderProgram.h"

#include <vector>

namespace bw {
namespace {

GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = gl.CreateShader(kind);
    const char* text = source.c_str();
    gl.ShaderSource(s, 1, &text, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint length = 0;
    gl.GetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating null; at least one zero byte is kept so an
    // absent log reads as an empty string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    gl.GetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error =
        std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    gl.DeleteShader(s);
    return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_ && gl.DeleteProgram) gl.DeleteProgram(program_);
}

std::string ShaderProgram::WithHeader(std::string_view body, GlslDialect dialect, bool fragment) {
    // GLSL wants #version ahead of any other statement, so a body must not bring its own.
    std::string s = dialect == GlslDialect::Es300 ? "#version 300 es\n" : "#version 330 core\n";
    // Only ES needs (and only ES 3.00 requires, in fragment shaders) a default precision.
    if (dialect == GlslDialect::Es300)
        s += fragment ? "precision highp float;\nprecision mediump sampler2D;\n"
                      : "precision highp float;\n";
    s += body;
    return s;
}

bool ShaderProgram::Build(std::string_view vertexBody, std::string_view fragmentBody,
                          GlslDialect dialect, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, WithHeader(vertexBody, dialect, false), error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, WithHeader(fragmentBody, dialect, true), error);
    if (!fs) {
        gl.DeleteShader(vs);
        return false;
    }
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    // Still attached, the shaders are only marked here; GL frees them along with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
        gl.GetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        gl.DeleteProgram(p);
        return false;
    }
    // Uniform locations belong to the program they were asked from, so look them up again after a
    // rebuild.
    if (program_) gl.DeleteProgram(program_);
    program_ = p;
    return true;
}

}  // namespace bw
