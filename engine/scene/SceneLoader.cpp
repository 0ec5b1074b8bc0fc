/*
 * Turns a scene's JSON into objects in a Scene, in two stages. Expand and MergeInto first replace
 * each prefab instance with the prefab's content plus the instance's changes, which gives a
 * document without prefabs; BuildObject then walks that document and creates objects and
 * components. PrepareFile runs both, the second into a throwaway scene, so mistakes show up before
 * a real scene is touched. Prepare keeps the checked document by name in the engine's SceneCache,
 * and the builder that Install hands out passes it to Build again, this time with `attach` on.
 */
#include "engine/scene/SceneLoader.h"

#include <cctype>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonGuard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Reflection.h"

namespace bw {
namespace {

using Json = nlohmann::json;

// Counts prefab files entered, not levels of children. An instance in the scene file is expanded
// at depth 0 and one inside its prefab at depth 1, so a chain of 16 prefabs loads and a 17th is
// refused.
constexpr int kMaxPrefabDepth = 16;

// The scenes one engine has read and checked, by name; dropped when the asset folders move.
struct SceneCache : EngineService {
    explicit SceneCache(Engine&) {}
    std::map<std::string, std::shared_ptr<const Json>> validated;
    // The AssetPaths generation that `validated` was filled under.
    uint64_t generation = 0;
};

// The generation is compared on each call, so documents read from the old folders go at the first
// lookup after a change. Call this for each lookup instead of keeping the reference, since nothing
// else does the check.
std::map<std::string, std::shared_ptr<const Json>>& Validated() {
    auto& cache = Engine::Current().Service<SceneCache>();
    uint64_t now = AssetPaths::Get().generation();
    if (cache.generation != now) {
        cache.validated.clear();
        cache.generation = now;
    }
    return cache.validated;
}

std::string PrefabsDirectory() {
    return AssetPaths::Get().Folder("prefabs");
}

// The name becomes part of a file path, so '/' and '.' must stay refused: "../x" would otherwise
// lead out of the folder. The cast is needed because isalnum is undefined for a negative char,
// which a byte of UTF-8 text can be.
bool SafeName(const std::string& n) {
    if (n.empty() || n.size() > 128) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' '))
            return false;
    return true;
}

// "prefab" and "overrides" are left out because expansion uses them up; BuildObject refuses a
// member that isn't listed here, so a new object member has to be added both here and there.
const std::set<std::string> kObjectKeys = {"name",     "tag",   "layer",      "active",  "position",
                                           "rotation", "scale", "components", "children"};

// ---------------------------------------------------------------- prefab expansion

// One file's expansion: the prefabs being expanded (none may contain itself) and every prefab
// file read so far, parsed once however many instances use it.
struct Expansion {
    std::vector<std::string> stack;
    std::map<std::string, Json> prefabs;
};

// Both take the description by value: what a caller owns is moved through, not copied.
bool Expand(Json desc, Json& out, const std::string& where, int depth, Expansion& ex,
            LoadContext& ctx);

// Applies the members of `over` (an instance, or one entry of its overrides) to `base`, the
// prefab's expanded content. Values are moved out of `over`, so it can't be used afterwards. On
// failure `base` is left half merged, and the callers drop it.
bool MergeInto(Json& base, Json& over, const std::string& where, int depth, Expansion& ex,
               LoadContext& ctx) {
    // nlohmann::json keeps object keys sorted, so "children" is handled before "overrides". An
    // override path can therefore reach a child this same instance adds, and an added child with
    // the name of a prefab's child makes that path ambiguous.
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& key = it.key();
        if (key == "prefab") continue;
        if (key == "components") {
            if (!it->is_array()) return ctx.FailAt(where, "components", "expected an array");
            if (!base.contains("components")) base["components"] = Json::array();
            Json& comps = base["components"];
            std::vector<bool> used(comps.size(), false);
            for (auto& comp : *it) {
                if (!comp.is_object() || !comp.contains("type") || !comp["type"].is_string())
                    return ctx.FailAt(where, "components", "each component needs a \"type\"");
                bool merged = false;
                for (size_t i = 0; i < comps.size(); ++i) {
                    auto& bc = comps[i];
                    if (!used[i] && bc.is_object() && bc.value("type", "") == comp["type"]) {
                        for (auto f = comp.begin(); f != comp.end(); ++f)
                            bc[f.key()] = std::move(f.value());
                        used[i] = true;
                        merged = true;
                        break;
                    }
                }
                if (!merged) comps.push_back(std::move(comp));
            }
        } else if (key == "children") {
            if (!it->is_array()) return ctx.FailAt(where, "children", "expected an array");
            if (!base.contains("children")) base["children"] = Json::array();
            for (auto& child : *it) {
                Json expanded;
                // The same depth is passed on, because a child written in the instance belongs to
                // the file the instance is in, not to the prefab.
                if (!Expand(std::move(child), expanded, where, depth, ex, ctx)) return false;
                base["children"].push_back(std::move(expanded));
            }
        } else if (key == "overrides") {
            if (!it->is_object()) return ctx.FailAt(where, "overrides", "expected an object");
            for (auto o = it->begin(); o != it->end(); ++o) {
                Json* target = &base;
                std::string rel = o.key();
                size_t pos = 0;
                // Walks down one child name at a time. For "A/B" the first round takes "A" and
                // sets pos to 2, the second takes "B" and sets pos to 4, past the size of 3, which
                // ends the loop. Empty segments are skipped, so "A//B" means the same and an empty
                // key targets the instance itself.
                while (pos <= rel.size()) {
                    size_t slash = rel.find('/', pos);
                    std::string seg = rel.substr(
                        pos, slash == std::string::npos ? std::string::npos : slash - pos);
                    pos = slash == std::string::npos ? rel.size() + 1 : slash + 1;
                    if (seg.empty()) continue;
                    Json* next = nullptr;
                    // The search goes on after a match to notice a second child of the same name:
                    // with two children "Leaf", the path "Leaf" is refused instead of changing
                    // whichever comes first.
                    if (target->contains("children") && (*target)["children"].is_array())
                        for (auto& ch : (*target)["children"])
                            if (ch.is_object() && ch.value("name", "") == seg) {
                                if (next)
                                    return ctx.FailAt(where, "overrides",
                                                      "ambiguous child '" + seg + "'");
                                next = &ch;
                            }
                    if (!next)
                        return ctx.FailAt(where, "overrides",
                                          "the prefab has no child '" + rel + "'");
                    target = next;
                }
                if (!o->is_object())
                    return ctx.FailAt(where, "overrides", "expected an object for '" + rel + "'");
                // An override entry is merged by the same rules as an instance, so it can add
                // children or hold overrides of its own, with paths relative to the child it
                // targets.
                if (!MergeInto(*target, *o, where + "/" + rel, depth, ex, ctx)) return false;
            }
        } else {
            // Other members replace the prefab's value whole: a "position" isn't merged number by
            // number. Unknown members are copied too, and BuildObject refuses them later.
            base[key] = std::move(it.value());
        }
    }
    return true;
}

bool Expand(Json desc, Json& out, const std::string& parentPath, int depth, Expansion& ex,
            LoadContext& ctx) {
    if (!desc.is_object()) return ctx.FailAt(parentPath, "", "an object must be a JSON object");
    // Used for messages only, so a missing name becomes "?" here. Whether there is a name is
    // checked after expansion, since an instance may take it from its prefab.
    std::string name = desc.contains("name") && desc["name"].is_string()
                           ? desc["name"].get<std::string>()
                           : std::string("?");
    std::string where = parentPath + "/" + name;
    // A plain object stays as it is except for its children, which are expanded in place because
    // an instance may sit at any level.
    if (!desc.contains("prefab")) {
        for (auto it = desc.begin(); it != desc.end(); ++it) {
            if (it.key() == "children") {
                if (!it->is_array()) return ctx.FailAt(where, "children", "expected an array");
                for (auto& child : *it) {
                    Json expanded;
                    if (!Expand(std::move(child), expanded, where, depth, ex, ctx)) return false;
                    child = std::move(expanded);
                }
            } else if (it.key() == "overrides") {
                return ctx.FailAt(where, "overrides", "only a prefab instance has overrides");
            }
        }
        out = std::move(desc);
        return true;
    }
    if (!desc["prefab"].is_string()) return ctx.FailAt(where, "prefab", "expected a prefab name");
    std::string prefab = desc["prefab"].get<std::string>();
    if (!SafeName(prefab)) return ctx.FailAt(where, "prefab", "bad prefab name '" + prefab + "'");
    if (depth >= kMaxPrefabDepth)
        return ctx.FailAt(where, "prefab",
                          "prefabs nested deeper than " + std::to_string(kMaxPrefabDepth));
    // The stack holds the prefabs whose content is being expanded right now. If A contains B and B
    // contains A, the stack is A, B when A turns up again. Using one prefab twice side by side is
    // fine, as the first use is popped by then.
    for (const auto& s : ex.stack)
        if (s == prefab)
            return ctx.FailAt(where, "prefab", "prefab '" + prefab + "' contains itself");
    std::string path = PrefabsDirectory() + "/" + prefab + ".json";
    auto read = ex.prefabs.find(prefab);
    if (read == ex.prefabs.end()) {
        std::string why;
        Json doc = ReadJsonFile(path, why);
        if (doc.is_discarded())
            return ctx.FailAt(where, "prefab", "prefab '" + prefab + "' can't be read: " + why);
        read = ex.prefabs.emplace(prefab, std::move(doc)).first;
    }
    ex.stack.push_back(prefab);
    // Errors inside the prefab are gathered in a context of their own, with the prefab's file and
    // paths that start at its root. That text then becomes the message of the failure at the
    // instance, so both places are named.
    LoadContext sub;
    sub.file = path;
    Json base;
    // Passing the cached document by value copies it, which leaves the cache intact for the next
    // instance. The iterator survives nested expansions that add prefabs, because inserting into a
    // std::map doesn't invalidate it.
    if (!Expand(read->second, base, "", depth + 1, ex, sub)) {
        ex.stack.pop_back();
        return ctx.FailAt(where, "prefab", sub.error);
    }
    // Popped before the merge: the instance's own children are outside the prefab's content, so an
    // instance of a prefab may have another instance of the same prefab as an added child.
    ex.stack.pop_back();
    if (!MergeInto(base, desc, where, depth, ex, ctx)) return false;
    out = std::move(base);
    return true;
}

// ---------------------------------------------------------------- building

bool ReadVec3(const Json& j, glm::vec3& v, LoadContext& ctx) {
    return FieldCodec<glm::vec3>::Read(j, v, nullptr, ctx);
}

// `parentPath` is the parent's path ("" for a root), kept as the walk goes down.
bool BuildObject(const Json& desc, Scene& scene, SceneObject* parent, const std::string& parentPath,
                 bool attach, LoadContext& ctx) {
    if (!desc.contains("name") || !desc["name"].is_string() ||
        desc["name"].get<std::string>().empty())
        return ctx.FailAt(parentPath + "/?", "name", "every object needs a non-empty \"name\"");
    std::string name = desc["name"].get<std::string>();
    // '/' separates the names in object paths, so a name containing it could not be told from two
    // levels.
    if (name.find('/') != std::string::npos || name.find('#') != std::string::npos)
        return ctx.FailAt(parentPath + "/" + name, "name", "a name can't contain '/' or '#'");
    SceneObject* obj = scene.CreateObject(name, parent);
    const std::string path = parentPath + "/" + name;
    // ctx.Fail is given only a message, so the object path and field are kept up to date ahead of
    // each step that may fail.
    ctx.objectPath = path;
    ctx.field.clear();
    for (auto it = desc.begin(); it != desc.end(); ++it)
        if (!kObjectKeys.count(it.key())) {
            ctx.field = it.key();
            return ctx.Fail("unknown object member '" + it.key() + "'");
        }
    if (desc.contains("tag")) {
        ctx.field = "tag";
        if (!FieldCodec<std::string>::Read(desc["tag"], obj->tag, obj, ctx)) return false;
    }
    if (desc.contains("layer")) {
        ctx.field = "layer";
        if (!FieldCodec<int>::Read(desc["layer"], obj->layer, obj, ctx)) return false;
        if (obj->layer < 0 || obj->layer > 31) return ctx.Fail("a layer is 0 to 31");
    }
    if (desc.contains("active")) {
        ctx.field = "active";
        bool a = true;
        if (!FieldCodec<bool>::Read(desc["active"], a, obj, ctx)) return false;
        obj->InitActive(a);
    }
    Transform& t = obj->transform();
    if (desc.contains("position")) {
        ctx.field = "position";
        glm::vec3 p = t.localPosition();
        if (!ReadVec3(desc["position"], p, ctx)) return false;
        t.setLocalPosition(p);
    }
    if (desc.contains("rotation")) {
        ctx.field = "rotation";
        glm::vec3 e{0};
        if (!ReadVec3(desc["rotation"], e, ctx)) return false;
        t.setLocalRotation(Transform::FromEuler(e));
    }
    if (desc.contains("scale")) {
        ctx.field = "scale";
        glm::vec3 s = t.localScale();
        if (!ReadVec3(desc["scale"], s, ctx)) return false;
        t.setLocalScale(s);
    }
    if (desc.contains("components")) {
        const Json& comps = desc["components"];
        ctx.field = "components";
        if (!comps.is_array()) return ctx.Fail("expected an array");
        for (const auto& cj : comps) {
            // Set again for each component, or a failure here would be reported against the last
            // field of the component before it.
            ctx.objectPath = path;
            ctx.field = "components";
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                return ctx.Fail("each component needs a \"type\"");
            std::string type = cj["type"].get<std::string>();
            const TypeInfo* info = ComponentRegistry::Get().Find(type);
            if (!info) {
                ctx.field = type;
                return ctx.Fail("unknown component type '" + type + "'");
            }
            if (!info->create) {
                ctx.field = type;
                return ctx.Fail("component type '" + type + "' can't be created from a file");
            }
            Component* c =
                obj->AttachComponent(info->create(), info->callbacks, info->name, attach);
            for (auto f = cj.begin(); f != cj.end(); ++f) {
                if (f.key() == "type") continue;
                ctx.field = type + "." + f.key();
                // Handled ahead of the field lookup, so "enabled" works for each component type
                // without being registered, and a registered field of that name would not be
                // reached.
                if (f.key() == "enabled") {
                    if (!f->is_boolean()) return ctx.Fail("expected true or false");
                    c->InitEnabled(f->get<bool>());
                    continue;
                }
                const FieldInfo* field = info->FindField(f.key());
                if (!field) return ctx.Fail("unknown field '" + f.key() + "'");
                if (!field->read(*c, f.value(), ctx)) return false;
            }
        }
    }
    if (desc.contains("children")) {
        ctx.field = "children";
        if (!desc["children"].is_array()) return ctx.Fail("expected an array");
        for (const auto& child : desc["children"])
            if (!BuildObject(child, scene, obj, path, attach, ctx)) return false;
    }
    return true;
}

}  // namespace

void SceneLoader::SetDirectories(const std::string& scenesDir, const std::string& prefabsDir) {
    auto& paths = AssetPaths::Get();
    paths.SetFolder("scenes", scenesDir);
    paths.SetFolder("prefabs", prefabsDir);
}

std::string SceneLoader::ScenesDirectory() {
    return AssetPaths::Get().Folder("scenes");
}

std::string SceneLoader::ScenePath(const std::string& name) {
    return ScenesDirectory() + "/" + name + ".scene.json";
}

// `expanded` must come from PrepareFile: the const operator[] below needs "objects" to exist, and
// prefab instances are no longer understood at this point.
bool SceneLoader::Build(const Json& expanded, const std::string& file, Scene& scene, bool attach,
                        std::string& error) {
    LoadContext ctx;
    ctx.file = file;
    ctx.scene = &scene;
    ctx.validateOnly = !attach;
    const Json& objects = expanded["objects"];
    for (const auto& desc : objects) {
        if (!BuildObject(desc, scene, nullptr, "", attach, ctx)) {
            error = ctx.error;
            return false;
        }
    }
    // Waits until the whole tree exists, so deferred work can also find objects that come later in
    // the file.
    if (!ctx.RunDeferred()) {
        error = ctx.error;
        return false;
    }
    // Done from the roots once the tree is complete, as whether an object is active in the
    // hierarchy depends on its parents too.
    for (const auto& r : scene.roots())
        r->UpdateActiveInHierarchy(true, nullptr);
    return true;
}

bool SceneLoader::PrepareFile(const std::string& path, Json& expanded, std::string& error) {
    std::string why;
    Json doc = ReadJsonFile(path, why);
    if (doc.is_discarded()) {
        error = why;
        return false;
    }
    LoadContext ctx;
    ctx.file = path;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = path + ": a scene file is {\"objects\": [...]}";
        return false;
    }
    // Refusing unknown members makes a misspelled one an error instead of something silently
    // ignored; "comment" is allowed and not carried over.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment") {
            error = path + ": unknown member '" + it.key() + "'";
            return false;
        }
    expanded = Json::object();
    expanded["objects"] = Json::array();
    // Shared by all objects of the file, so a prefab used by several of them is read from disk
    // once.
    Expansion ex;
    for (auto& desc : doc["objects"]) {
        Json e;
        if (!Expand(std::move(desc), e, "", 0, ex, ctx)) {
            error = ctx.error;
            return false;
        }
        expanded["objects"].push_back(std::move(e));
    }
    // A dry build with everything resolved, kept out of the running game.
    Scene scratch("validation");
    // The check is the real build code with `attach` false, so the two can't drift apart. The
    // scratch scene is destroyed on return.
    return Build(expanded, path, scratch, false, error);
}

std::shared_ptr<const Json> SceneLoader::Prepare(const std::string& name, std::string& error) {
    if (!SafeName(name)) {
        error = "bad scene name '" + name + "'";
        return nullptr;
    }
    auto& validated = Validated();
    // A cached scene is returned without looking at the disk, so edits to its file or prefabs
    // aren't seen until the generation changes.
    if (auto it = validated.find(name); it != validated.end()) return it->second;
    auto expanded = std::make_shared<Json>();
    if (!PrepareFile(ScenePath(name), *expanded, error)) return nullptr;
    // Only a success is stored; after a failure the next call reads the file again.
    validated[name] = expanded;
    return expanded;
}

// Takes a path instead of a name and goes around the cache, so it reads the file anew on each
// call.
bool SceneLoader::ValidateFile(const std::string& path, std::string& error) {
    Json expanded;
    return PrepareFile(path, expanded, error);
}

void SceneLoader::Install(Engine& engine) {
    engine.SetSceneResolver(
        [](const std::string& name, Engine::SceneBuilder& out, std::string& error) {
            std::shared_ptr<const Json> doc = Prepare(name, error);
            if (!doc) return false;
            std::string file = ScenePath(name);
            // The builder shares ownership of the document, so it still works if the cache is
            // cleared between resolving and building. The path is only for error messages.
            out = [doc, file](Scene& scene, std::string& err) {
                return Build(*doc, file, scene, true, err);
            };
            return true;
        });
}

}  // namespace bw
