/*
 * Does the parts of scene-file reading that need no template: colour texts, record objects, asset
 * files, the component registry and method bindings. ReadRecordFields matches JSON keys to a field
 * table and hands each value to that field's reader. AssetStore finds and parses the files behind
 * shared records, with a cache per engine. A binding is checked for shape when read, then looked
 * up in the registry by a deferred fixup, and Invoke uses the result.
 */
#include "engine/scene/Reflection.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace bw {

// The words carry their article because callers put them straight after "got ", as in "expected a
// number, got a text".
std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "a whole number";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

template <int N>
bool FieldCodec<glm::vec<N, float, glm::defaultp>>::ReadHex(const std::string& s, V& out,
                                                            LoadContext& ctx) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // The length check comes first, so s[0] and the digit pairs below stay inside the text.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        return ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got '" + s + "'");
    // Alpha starts at 1, so the six-digit form is opaque: "#ff8000" fills three entries and gives
    // about (1, 0.5, 0, 1).
    float v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = hex(s[1 + i * 2]), lo = hex(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return ctx.Fail("bad colour '" + s + "'");
        v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    for (int i = 0; i < N; ++i)
        out[i] = v[i];
    return true;
}
// ReadHex has its body in this source file, so the four-part vector, the only size whose Read
// calls it, is instantiated here for the other sources to link to.
template struct FieldCodec<glm::vec<4, float, glm::defaultp>>;

// Walks the JSON keys and not the field table, so a field missing from the JSON keeps the value
// the record already has, and a misspelt key is an error.
bool ReadRecordFields(const std::vector<RecordField>& fields, void* record, const Json& j,
                      SceneObject* owner, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected an object, got " + JsonTypeName(j));
    // Nested records lengthen the field name step by step: "Stats" becomes "Stats.Speed" while
    // that member is read.
    std::string base = ctx.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto f = std::find_if(fields.begin(), fields.end(),
                              [&](const RecordField& rf) { return rf.name == it.key(); });
        // Set before the lookup result is tested, so the error for an unknown key names that key
        // too.
        ctx.field = base.empty() ? it.key() : base + "." + it.key();
        if (f == fields.end()) return ctx.Fail("unknown field '" + it.key() + "'");
        if (!f->read(record, it.value(), owner, ctx)) return false;
    }
    // Restored only on success; after a failure the message has already been built from the longer
    // name.
    ctx.field = base;
    return true;
}

// ---------------------------------------------------------------- assets

namespace {

// One engine's shared data assets, each read once; dropped when the asset folders move.
struct AssetSlots : EngineService {
    explicit AssetSlots(Engine&) {}
    // Keyed by asset name. The records have different types, so they are held as void; each
    // shared_ptr still remembers how to delete its own type.
    std::map<std::string, std::shared_ptr<void>> slots;
    // The folder generation the slots were filled under; Slot compares it with the current one.
    uint64_t generation = 0;
};

}  // namespace

void AssetStore::SetDirectory(const std::string& dir) {
    AssetPaths::Get().SetFolder("data", dir);
}
std::string AssetStore::Directory() {
    return AssetPaths::Get().Folder("data");
}
// Returns a reference so that Get can fill an empty slot in place. Clearing drops just the cache's
// own share: a record that a component still holds stays alive with its old data, while the next
// request reads the file again.
std::shared_ptr<void>& AssetStore::Slot(const std::string& name) {
    auto& store = Engine::Current().Service<AssetSlots>();
    uint64_t now = AssetPaths::Get().generation();
    if (store.generation != now) {
        store.slots.clear();
        store.generation = now;
    }
    return store.slots[name];
}

bool AssetStore::ReadFile(const std::string& name, Json& out, LoadContext& ctx) {
    // A name stands for one file directly in the data folder, so separators and ".." are refused
    // before a path is built from it.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find("..") != std::string::npos)
        return ctx.Fail("bad asset name '" + name + "'");
    std::string path = Directory() + "/" + name + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) return ctx.Fail("asset '" + name + "' not found (" + path + ")");
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions switched off, a syntax error gives a discarded value, which the next line
    // turns into a normal load error.
    out = Json::parse(ss.str(), nullptr, false);
    if (out.is_discarded()) return ctx.Fail("asset file " + path + " is not valid JSON");
    return true;
}

// ---------------------------------------------------------------- registry

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    // The result points into the vector, so it holds only as long as no field is added.
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
    // Built on first use, so registrations that run during static initialization find it ready
    // whatever order the source files start in.
    static ComponentRegistry registry;
    return registry;
}

// A second registration under a name replaces the first, which ends the old TypeInfo and with it
// the pointers to it that Find gave out.
bool ComponentRegistry::Add(std::unique_ptr<TypeInfo> info) {
    for (auto& t : types_) {
        if (t->name == info->name) {
            t = std::move(info);
            return true;
        }
    }
    types_.push_back(std::move(info));
    return true;
}

const TypeInfo* ComponentRegistry::Find(const std::string& name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& t : types_)
        out.push_back(t->name);
    // Registration order depends on the order of static initialization, so sorting gives a stable
    // list.
    std::sort(out.begin(), out.end());
    return out;
}

// Gives null for an unknown name and for a type registered without a factory, such as an abstract
// class.
Component* ComponentRegistry::Create(SceneObject& obj, const std::string& typeName) const {
    const TypeInfo* t = Find(typeName);
    if (!t || !t->create) return nullptr;
    return obj.AttachComponent(t->create(), t->callbacks, t->name);
}

// ---------------------------------------------------------------- bindings

void CallBinding::Invoke(double dynamicValue) const {
    Component* c = target.get();
    if (!c || !method) return;
    // An argument written in the scene wins: a float method bound with 0.5 gets 0.5 on each call,
    // and without one it gets the value passed in here.
    if (method->arg == BindingArg::Float && arg.kind == BindingArg::None) {
        BindingArg a;
        a.kind = BindingArg::Float;
        a.f = dynamicValue;
        method->call(*c, a);
    } else {
        method->call(*c, arg);
    }
}

bool FieldCodec<CallBinding>::Read(const Json& j, CallBinding& out, SceneObject* owner,
                                   LoadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("call") ||
        !j["target"].is_string() || !j["call"].is_string())
        return ctx.Fail("expected {\"target\": path, \"call\": \"Type.Method\"}");
    // Refuses other members, so a typing error such as "args" is reported and not silently
    // dropped.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
            return ctx.Fail("unknown binding member '" + it.key() + "'");
    std::string path = j["target"].get<std::string>();
    std::string call = j["call"].get<std::string>();
    Json arg = j.contains("arg") ? j["arg"] : Json();
    auto dot = call.find('.');
    // Both sides of the first dot must have text: "Menu.Play" passes with dot 4, while ".Play" and
    // "Menu." fail.
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
        return ctx.Fail("call '" + call + "' is not \"Type.Method\"");
    // The texts as written are available at once; target, method and arg are filled in by the
    // fixup.
    out.call = call;
    out.argJson = arg;
    // Captures `out` by reference, so the binding must stay at its address until the fixups have
    // run. The other values are copied, as the JSON may be gone by then.
    ctx.Defer([&out, path, call, arg, dot, owner](LoadContext& c) {
        std::string why;
        SceneObject* o = c.ResolvePath(owner, path, why);
        if (!o) return c.Fail("unresolved binding target '" + path + "': " + why);
        std::string type = call.substr(0, dot), name = call.substr(dot + 1);
        Component* comp = nullptr;
        // The name must match exactly, so a base type's name doesn't find a derived component. If
        // several match, the last is bound.
        for (const auto& cp : o->components())
            if (cp->typeName() == type) comp = cp.get();
        if (!comp) return c.Fail("binding target '" + path + "' has no " + type);
        const TypeInfo* info = ComponentRegistry::Get().Find(type);
        const MethodInfo* m = info ? info->FindMethod(name) : nullptr;
        if (!m) return c.Fail(type + " has no callable method '" + name + "'");
        BindingArg a;
        // An "arg" written as null counts as no argument.
        if (!arg.is_null()) {
            switch (m->arg) {
                case BindingArg::None:
                    return c.Fail(call + " takes no argument");
                case BindingArg::Int:
                    // Stricter than a whole-number field: 3 passes here, but 3.0 is refused.
                    if (!arg.is_number_integer()) return c.Fail(call + " takes a whole number");
                    a.i = arg.get<long long>();
                    break;
                case BindingArg::Float:
                    if (!arg.is_number()) return c.Fail(call + " takes a number");
                    a.f = arg.get<double>();
                    break;
                case BindingArg::Bool:
                    if (!arg.is_boolean()) return c.Fail(call + " takes true or false");
                    a.b = arg.get<bool>();
                    break;
                case BindingArg::String:
                    if (!arg.is_string()) return c.Fail(call + " takes a text");
                    a.s = arg.get<std::string>();
                    break;
            }
            // Set only when an argument was given. A float method without one keeps None, which is
            // how Invoke knows to pass its dynamic value.
            a.kind = m->arg;
        } else if (m->arg != BindingArg::None && m->arg != BindingArg::Float) {
            return c.Fail(call + " needs an \"arg\"");
        }
        // Written after the last check, so a binding that fails keeps its earlier target.
        out.target = comp;
        out.method = m;
        out.arg = a;
        return true;
    });
    return true;
}

}  // namespace bw
