#pragma once
#include <functional>
#include <string>
#include <vector>

namespace bw {

class Scene;
class SceneObject;

// State of one scene-file load: where we are (for error messages), the first error, and the
// references to resolve once every object exists.
class LoadContext {
public:
    std::string file;        // e.g. "assets/scenes/MainMenu.scene.json"
    Scene* scene = nullptr;  // the scene being built (null when only validating)
    std::string objectPath;  // the object being read
    std::string field;       // "Type.field" being read
    std::string error;       // the first error, already formatted
    bool validateOnly = false;

    bool failed() const { return !error.empty(); }
    // Records the first error as "file: object: field: message". Always returns false.
    bool Fail(const std::string& message);
    bool FailAt(const std::string& object, const std::string& fieldName,
                const std::string& message);

    // Work that needs every object to exist (references). Runs in order after creation.
    void Defer(std::function<bool(LoadContext&)> fixup);
    bool RunDeferred();

    // "/A/B" from the scene root, "./B" or "B" relative to `owner`, ".." for the parent.
    // Fails on a missing object or on siblings sharing a name along the path.
    SceneObject* ResolvePath(SceneObject* owner, const std::string& path, std::string& why) const;

private:
    struct Deferred {
        std::string objectPath;
        std::string field;
        std::function<bool(LoadContext&)> fixup;
    };
    std::vector<Deferred> deferred_;
};

}  // namespace bw
