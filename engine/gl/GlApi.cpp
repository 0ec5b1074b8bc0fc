/*
 * Resolves the renderer's GL functions through a supplied loader and recognises CPU renderers by
 * their name string.
 */
#include "engine/gl/GlApi.h"

#include <string_view>

namespace bw {

GlApi gl;

bool GlApi::Load(void* (*getProc)(const char*), const char** missing) {
// Expands once per list entry; the first null pointer ends Load, leaving later entries unassigned.
#define BW_GL_LOAD(type, name)                          \
    name = reinterpret_cast<type>(getProc("gl" #name)); \
    if (!name) {                                        \
        if (missing) *missing = "gl" #name;             \
        return false;                                   \
    }
    BW_GL_FUNCTIONS(BW_GL_LOAD)
#undef BW_GL_LOAD
    return true;
}

bool IsSoftwareRasterizer() {
    const auto* r =
        gl.GetString ? reinterpret_cast<const char*>(gl.GetString(GL_RENDERER)) : nullptr;
    // No name, for instance before Load, counts as hardware.
    if (!r) return false;
    std::string_view name(r);
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (name.find(soft) != std::string_view::npos) return true;
    return false;
}

}  // namespace bw
