#include "engine/gl/GlApi.h"

namespace bw {

GlApi gl;

bool GlApi::Load(void* (*getProc)(const char*), const char** missing) {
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

}  // namespace bw
