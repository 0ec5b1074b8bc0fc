/*
 * Keeps the first error of a scene load and turns path texts into objects. Readers report through
 * Fail, which adds the current place, and park work on references with Defer while objects are
 * still being made. RunDeferred then replays that work, and its fixups call ResolvePath, which
 * walks the path one segment at a time. It must run after the last object exists, or valid paths
 * would miss.
 */
#include "engine/scene/LoadContext.h"

#include "engine/core/Scene.h"

namespace bw {

bool LoadContext::Fail(const std::string& message) {
    return FailAt(objectPath, field, message);
}

bool LoadContext::FailAt(const std::string& object, const std::string& fieldName,
                         const std::string& message) {
    // Later failures are often only consequences of the first, so they don't overwrite it.
    if (!error.empty()) return false;
    error = file;
    if (!object.empty()) error += ": " + object;
    if (!fieldName.empty()) error += ": " + fieldName;
    error += ": " + message;
    return false;
}

void LoadContext::Defer(std::function<bool(LoadContext&)> fixup) {
    deferred_.push_back({objectPath, field, std::move(fixup)});
}

bool LoadContext::RunDeferred() {
    for (auto& d : deferred_) {
        // Puts back the place where the reference was read, so a late error names that field and
        // not the last one read.
        objectPath = d.objectPath;
        field = d.field;
        if (!d.fixup(*this)) {
            if (error.empty()) Fail("could not be resolved");
            return false;
        }
    }
    deferred_.clear();
    return true;
}

namespace {

SceneObject* Step(const std::vector<std::unique_ptr<SceneObject>>& list, const std::string& name,
                  std::string& why) {
    SceneObject* found = nullptr;
    for (const auto& o : list) {
        // A destroyed object still in the list neither matches nor makes a name ambiguous.
        if (o->destroyed() || o->name != name) continue;
        if (found) {
            why = "the path is ambiguous: more than one '" + name + "'";
            return nullptr;
        }
        found = o.get();
    }
    if (!found) why = "no object '" + name + "'";
    return found;
}

}  // namespace

SceneObject* LoadContext::ResolvePath(SceneObject* owner, const std::string& path,
                                      std::string& why) const {
    if (path.empty()) {
        why = "empty path";
        return nullptr;
    }
    SceneObject* cur = nullptr;
    size_t pos = 0;
    bool atRoot = false;
    if (path[0] == '/') {
        atRoot = true;
        pos = 1;
    } else {
        cur = owner;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string seg =
            path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // One past the end stops the loop: in "/A/B", "A" leaves pos at 3 and "B" leaves it at 5,
        // above the size of 4.
        pos = slash == std::string::npos ? path.size() + 1 : slash + 1;
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            // A root object has no parent, so "/A/../B" fails here instead of reaching the root B.
            if (!cur || !cur->parent()) {
                why = "'..' goes above the root";
                return nullptr;
            }
            cur = cur->parent();
            continue;
        }
        if (atRoot) {
            if (!scene) {
                why = "no scene";
                return nullptr;
            }
            cur = Step(scene->roots(), seg, why);
            atRoot = false;
        } else {
            if (!cur) {
                why = "no object to start from";
                return nullptr;
            }
            cur = Step(cur->children(), seg, why);
        }
        if (!cur) return nullptr;
    }
    if (!cur) why = "the path names no object";
    return cur;
}

}  // namespace bw
