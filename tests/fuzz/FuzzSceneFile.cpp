// A scene file: read, prefab-expanded and checked the way the game opens a scene, with every
// component type of the game registered.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/FuzzInput.h"

using fuzzing::Check;

namespace {

struct Harness {
    Harness() {
        bw::Log::SetEcho(false);
        // The shipped prefabs stay reachable, so expansion is fuzzed too.
        path = "/tmp/bellwood-fuzz-scene-" + std::to_string(getpid()) + ".scene.json";
    }
    ~Harness() { unlink(path.c_str()); }

    bw::Engine engine;
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    {
        std::ofstream out(harness.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    const bool valid = bw::SceneLoader::ValidateFile(harness.path, error);
    // A refused file says why, in one line that names the file.
    if (!valid) {
        Check(!error.empty());
        Check(error.find(harness.path) != std::string::npos);
    }
    bw::Log::ClearRecent();
    return 0;
}
