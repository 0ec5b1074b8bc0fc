// Bakes navigation meshes ahead of time: loads each named scene as the game does, builds its mesh
// from the static colliders and writes it to the file the scene's NavMeshSurface names, so the
// game loads it instead of building it. tools/gen_gameplay.py runs it after writing the scene.
//   bellwood_bake_navmesh Gameplay [more scene names]
#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/SceneLoader.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bellwood_bake_navmesh SCENE...\n");
        return 2;
    }
    try {
        bw::Engine engine;
        bw::SceneLoader::Install(engine);
        int failures = 0;
        for (int i = 1; i < argc; ++i) {
            const std::string scene = argv[i];
            std::string error;
            if (!engine.LoadSceneNow(scene, &error)) {
                std::fprintf(stderr, "%s: %s\n", scene.c_str(), error.c_str());
                ++failures;
                continue;
            }
            bw::NavMesh& nav = engine.Service<bw::NavMesh>();
            bw::NavMesh::Settings settings = nav.settings();
            const std::string file = settings.bakedFile;
            if (file.empty()) {
                std::fprintf(stderr, "%s: its NavMeshSurface names no bakedFile\n", scene.c_str());
                ++failures;
                continue;
            }
            // Built afresh, whatever bake is there now.
            settings.bakedFile.clear();
            nav.SetSettings(settings);
            const std::string path = bw::NavMesh::BakePath(file);
            if (!nav.Build() || !nav.WriteBake(path, &error)) {
                std::fprintf(stderr, "%s: %s\n", scene.c_str(),
                             error.empty() ? "the mesh did not build" : error.c_str());
                ++failures;
                continue;
            }
            std::printf("baked %s: %d polygons, geometry %016llx -> %s\n", scene.c_str(),
                        nav.polygonCount(), static_cast<unsigned long long>(nav.geometryHash()),
                        path.c_str());
        }
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bellwood_bake_navmesh: %s\n", e.what());
        return 1;
    }
}
