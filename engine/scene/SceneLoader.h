#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace bw {

class Engine;
class Scene;
class SceneObject;

// Scene files (assets/scenes/<Name>.scene.json) and prefabs (assets/prefabs/<Name>.json).
//
// A scene file: {"objects": [object, ...]}. An object:
//   {"name": "Canvas", "tag": "Untagged", "layer": 5, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z]  (local),
//    "components": [{"type": "UIText", "enabled": true, "<field>": value, ...}],
//    "children": [object, ...]}
// or a prefab instance: {"prefab": "Footprint", <any object member as an override>,
//    "overrides": {"Child/Path": {<object members>}}}; an instance's component of a type the
// prefab already has overrides that component's fields, other components are added, and its
// children are appended.
//
// A file is checked whole before anything is built: an unknown component type, an unknown
// field, a value of the wrong type or an unresolved reference refuses it with one message
// naming the file, the object path and the field.
class SceneLoader {
public:
    // The current engine's scene and prefab folders (under its asset root unless set here).
    static void SetDirectories(const std::string& scenesDir, const std::string& prefabsDir);
    static std::string ScenesDirectory();
    static std::string ScenePath(const std::string& name);

    // Makes `engine` load scenes by name from the scenes directory.
    static void Install(Engine& engine);

    // Reads, expands and validates a scene file. On success `expanded` is ready to build.
    static bool PrepareFile(const std::string& path, nlohmann::json& expanded, std::string& error);
    // The same for a scene by name, read once per engine (null on failure).
    static std::shared_ptr<const nlohmann::json> Prepare(const std::string& name,
                                                         std::string& error);

    // Builds an expanded document into `scene`. With `attach` false the objects stay out of
    // the engine (validation only).
    static bool Build(const nlohmann::json& expanded, const std::string& file, Scene& scene,
                      bool attach, std::string& error);

    // Validates a file without touching the running game.
    static bool ValidateFile(const std::string& path, std::string& error);
};

}  // namespace bw
