/*
 * Turns one Describe function per class into tables that read JSON into its members. TypeBuilder
 * makes the table of a component and RecordBuilder that of a plain record, and both pick a
 * FieldCodec from the member's type at compile time. A codec writes a plain value at once; for
 * references and bindings it leaves a fixup with the LoadContext, so the target member must not
 * move before RunDeferred. The registration macro stores a component's table in ComponentRegistry
 * during static initialization, and scene loading later looks it up by name.
 */
#pragma once
// Field reflection for scene files: each component type describes its designer-set fields and
// its button-callable methods once, next to the class:
//
//   class MainMenuHandler : public bw::Component {
//   public:
//       Ref<SceneObject> SettingsPanel;
//       int Volume = 1;
//       void Play_btn();
//       template <class B> static void Describe(B& t) {
//           t.field("SettingsPanel", &MainMenuHandler::SettingsPanel);
//           t.field("Volume", &MainMenuHandler::Volume);
//           t.method("Play_btn", &MainMenuHandler::Play_btn);
//       }
//   };
//   BW_REGISTER_COMPONENT(MainMenuHandler)      // in the .cpp
//
// Plain records (designer data, shared assets) describe themselves the same way and are read
// from JSON objects; every field type below may also appear in std::vector.

#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/LoadContext.h"

namespace bw {

using Json = nlohmann::json;

// Optional names for enum fields: specialize with
//   template <> struct EnumNames<Mode> { static constexpr std::pair<const char*, Mode> names[] =
//   {...}; };
template <class E>
struct EnumNames;

template <class T>
struct RecordBuilder;

std::string JsonTypeName(const Json& j);

// Chooses the reader for a member type; the second parameter lets a specialization apply to a
// whole family of types. Read either fills `out` and returns true, or reports through ctx and
// returns false.
template <class T, class Enable = void>
struct FieldCodec {
    // A type with no specialization lands here, so the static_assert in field() can give a plain
    // message instead of a long template error.
    static constexpr bool supported = false;
};

// ---- scalars

template <>
struct FieldCodec<bool> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, bool& out, SceneObject*, LoadContext& ctx) {
        // Numbers are not converted: 0 and 1 are refused for a bool.
        if (!j.is_boolean()) return ctx.Fail("expected true or false, got " + JsonTypeName(j));
        out = j.get<bool>();
        return true;
    }
};

// Leaves out bool, which C++ counts as an integral type but which has its own reader.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, T& out, SceneObject*, LoadContext& ctx) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            out = j.get<T>();
            return true;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // Accepts a whole number written with a decimal point: 3.0 survives the trip through
            // long long and is stored as 3, while 3.5 comes back as 3, differs and is refused.
            if (d == static_cast<double>(static_cast<long long>(d))) {
                out = static_cast<T>(d);
                return true;
            }
        }
        return ctx.Fail("expected a whole number, got " + JsonTypeName(j));
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, T& out, SceneObject*, LoadContext& ctx) {
        // Whole numbers count as numbers, so 2 reads as 2.0.
        if (!j.is_number()) return ctx.Fail("expected a number, got " + JsonTypeName(j));
        out = j.get<T>();
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, std::string& out, SceneObject*, LoadContext& ctx) {
        if (!j.is_string()) return ctx.Fail("expected a text, got " + JsonTypeName(j));
        out = j.get<std::string>();
        return true;
    }
};

// Accepts the number of an enum value or, where EnumNames is specialized, its name. The
// specialization must be visible before the first use of this codec for the enum.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, E& out, SceneObject*, LoadContext& ctx) {
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<long long>());
            return true;
        }
        // EnumNames has no general definition, so for an enum without names this test is false and
        // a text falls through to the error below.
        if constexpr (requires { EnumNames<E>::names; }) {
            if (j.is_string()) {
                // Names compare exactly, upper and lower case included.
                for (const auto& [name, value] : EnumNames<E>::names)
                    if (j.get<std::string>() == name) {
                        out = value;
                        return true;
                    }
                return ctx.Fail("unknown value '" + j.get<std::string>() + "'");
            }
        }
        return ctx.Fail("expected an enum value, got " + JsonTypeName(j));
    }
};

// glm vectors: [x, y] / [x, y, z] / [x, y, z, w]; colours also as "#rrggbb" or "#rrggbbaa".
template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    static constexpr bool supported = true;
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Read(const Json& j, V& out, SceneObject*, LoadContext& ctx) {
        // Only four-part vectors take the text form; a three-part one given "#ff0000" reports that
        // it expected an array of 3 numbers.
        if constexpr (N == 4) {
            if (j.is_string()) return ReadHex(j.get<std::string>(), out, ctx);
        }
        // The length must match exactly; a short array is not filled up with zeros.
        if (!j.is_array() || j.size() != static_cast<size_t>(N))
            return ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " +
                            JsonTypeName(j));
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) return ctx.Fail("expected numbers in the array");
            out[i] = j[i].get<float>();
        }
        return true;
    }
    static bool ReadHex(const std::string& s, V& out, LoadContext& ctx);
};

// ---- references to objects and components (resolved once every object exists)

template <>
struct FieldCodec<Ref<SceneObject>> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, Ref<SceneObject>& out, SceneObject* owner, LoadContext& ctx) {
        // An explicit null clears the reference at once and needs no fixup.
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_string()) return ctx.Fail("expected an object path, got " + JsonTypeName(j));
        std::string path = j.get<std::string>();
        // Holds the member by reference and the path by value: the object that owns the member
        // must stay alive and in place until the fixups run, but the JSON need not.
        ctx.Defer([&out, path, owner](LoadContext& c) {
            std::string why;
            SceneObject* o = c.ResolvePath(owner, path, why);
            if (!o) return c.Fail("unresolved reference '" + path + "': " + why);
            out = o;
            return true;
        });
        // True here means that the text has the right form; whether the path leads anywhere shows
        // in RunDeferred.
        return true;
    }
};

// Finds the component named by `typeName` (or of type T when empty) on `o`.
template <class T>
T* FindComponentForRef(SceneObject* o, const std::string& typeName) {
    for (const auto& c : o->components()) {
        // The type name must match exactly, whereas without one the cast below also accepts
        // classes derived from T.
        if (!typeName.empty() && c->typeName() != typeName) continue;
        // A component with the right name must still be a T; if it isn't, the search goes on. The
        // first that fits wins.
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

// Reads "path" or "path#Type". The type part picks one component where several on the object would
// fit T.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<!std::is_same_v<T, SceneObject>>> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, Ref<T>& out, SceneObject* owner, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_string())
            return ctx.Fail("expected a component reference, got " + JsonTypeName(j));
        std::string text = j.get<std::string>();
        ctx.Defer([&out, text, owner](LoadContext& c) {
            std::string path = text, type;
            // For "/Menu/Play#Button" the hash is at 10, giving the path "/Menu/Play" and the type
            // "Button". The path can't be left empty: a component on the owner itself is written
            // ".#Button".
            if (auto hash = text.find('#'); hash != std::string::npos) {
                path = text.substr(0, hash);
                type = text.substr(hash + 1);
            }
            std::string why;
            SceneObject* o = c.ResolvePath(owner, path, why);
            if (!o) return c.Fail("unresolved reference '" + text + "': " + why);
            T* comp = FindComponentForRef<T>(o, type);
            if (!comp)
                return c.Fail("unresolved reference '" + text + "': the object has no " +
                              (type.empty() ? std::string("matching component") : type));
            out = comp;
            return true;
        });
        return true;
    }
};

// Reads each element with its own codec, so vectors can hold records, references or further
// vectors.
template <class T>
struct FieldCodec<std::vector<T>,
                  std::enable_if_t<FieldCodec<T>::supported && !std::is_same_v<T, bool>>> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, std::vector<T>& out, SceneObject* owner, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected an array, got " + JsonTypeName(j));
        // Cleared first so that each element starts from its default value and keeps nothing from
        // an earlier read.
        out.clear();
        out.resize(j.size());  // fixed from here on: deferred fixups point into it
        std::string base = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            // Puts the index into error messages, as in "Waves[2].Count" for a member of the third
            // record.
            ctx.field = base + "[" + std::to_string(i) + "]";
            if (!FieldCodec<T>::Read(j[i], out[i], owner, ctx)) return false;
        }
        ctx.field = base;
        return true;
    }
};

// std::vector<bool> packs its elements, so it can't use the element-by-element reader above.
template <>
struct FieldCodec<std::vector<bool>> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, std::vector<bool>& out, SceneObject*, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected an array, got " + JsonTypeName(j));
        // Collected on the side, so a wrong element leaves `out` as it was.
        std::vector<bool> values;
        values.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_boolean())
                return ctx.Fail("expected true or false at [" + std::to_string(i) + "], got " +
                                JsonTypeName(j[i]));
            values.push_back(j[i].get<bool>());
        }
        out = std::move(values);
        return true;
    }
};

// ---- records: plain structs with a static Describe

struct RecordField {
    // The JSON key, compared exactly by ReadRecordFields.
    std::string name;
    // The record comes as a bare pointer, so it must be of the type whose Describe built this
    // entry; nothing checks that at run time.
    std::function<bool(void* record, const Json&, SceneObject*, LoadContext&)> read;
};

// Collects the fields that a record's Describe names. Each call to field() adds one reader that
// remembers the member pointer and its type.
template <class R>
struct RecordBuilder {
    std::vector<RecordField> fields;
    template <class C, class M>
    RecordBuilder& field(const char* name, M C::*member) {
        // Stops the build when a member's type has no codec, so the gap can't wait for a scene
        // file to show it.
        static_assert(FieldCodec<M>::supported, "this field type cannot be read from a scene file");
        fields.push_back(
            {name, [member](void* rec, const Json& j, SceneObject* owner, LoadContext& ctx) {
                 // The table is kept per R, so the cast goes back to the type that RecordFields
                 // was asked for.
                 return FieldCodec<M>::Read(j, static_cast<R*>(rec)->*member, owner, ctx);
             }});
        return *this;
    }
    // Components' Describe also declares methods; records ignore them.
    template <class F>
    RecordBuilder& method(const char*, F) {
        // Lets one Describe serve as both a component's and a record's description without a
        // second version.
        return *this;
    }
};

template <class R>
const std::vector<RecordField>& RecordFields() {
    // Describe runs once per record type, on first use; later reads share the same table.
    static const std::vector<RecordField> fields = [] {
        RecordBuilder<R> b;
        R::Describe(b);
        return b.fields;
    }();
    return fields;
}

bool ReadRecordFields(const std::vector<RecordField>& fields, void* record, const Json& j,
                      SceneObject* owner, LoadContext& ctx);

// Applies to any class whose static Describe accepts a RecordBuilder, so a new record type needs
// no registration.
template <class R>
    struct FieldCodec < R,
    std::enable_if_t < std::is_class_v<R>&& requires(RecordBuilder<R>& b) {
    R::Describe(b);
} >> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, R& out, SceneObject* owner, LoadContext& ctx) {
        // Passes the table and the object for the same R, which the untyped pointer in
        // ReadRecordFields relies on.
        return ReadRecordFields(RecordFields<R>(), &out, j, owner, ctx);
    }
};

// Shared data assets ("asset:GameData"): one instance per engine, read from its data folder.
class AssetStore {
public:
    // The current engine's data folder (under its asset root unless set here).
    static void SetDirectory(const std::string& dir);
    // Asked again for each read, so a change of folder takes effect on the next file.
    static std::string Directory();
    template <class R>
    static std::shared_ptr<R> Get(const std::string& name, LoadContext& ctx);

private:
    // The cache entry for a name in the current engine, empty until a read succeeds.
    static std::shared_ptr<void>& Slot(const std::string& name);
    // Reads and parses the file alone; turning the JSON into a record is left to Get.
    static bool ReadFile(const std::string& name, Json& out, LoadContext& ctx);
};

// Returns the cached record or reads it from its file. As the cache keeps no type, a given name
// must be asked for with the same R each time.
template <class R>
std::shared_ptr<R> AssetStore::Get(const std::string& name, LoadContext& ctx) {
    // The reference survives nested asset reads that add entries of their own, because inserting
    // into a std::map doesn't move the others.
    auto& slot = Slot(name);
    if (slot) return std::static_pointer_cast<R>(slot);
    Json j;
    if (!ReadFile(name, j, ctx)) return nullptr;
    auto rec = std::make_shared<R>();
    // A context of its own makes errors name the asset file and runs its fixups before the record
    // is shared. It has no scene and the read below passes no owner, so object paths inside an
    // asset can't be resolved.
    LoadContext sub;
    sub.file = Directory() + "/" + name + ".json";
    if (!FieldCodec<R>::Read(j, *rec, nullptr, sub) || !sub.RunDeferred()) {
        // Wraps the inner message, so the scene's error tells both which field asked for the asset
        // and what is wrong inside it.
        ctx.Fail("asset '" + name + "' is broken: " + sub.error);
        return nullptr;
    }
    // Stored only once it is complete, so a broken asset is read again on the next request.
    slot = rec;
    return rec;
}

// Each field that names the same asset gets the same instance, so a change made through one is
// seen through the others.
template <class R>
struct FieldCodec<std::shared_ptr<R>,
                  std::enable_if_t<FieldCodec<R>::supported && std::is_class_v<R>>> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, std::shared_ptr<R>& out, SceneObject*, LoadContext& ctx) {
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        if (!j.is_string() || j.get<std::string>().rfind("asset:", 0) != 0)
            return ctx.Fail("expected \"asset:Name\", got " + JsonTypeName(j));
        // The prefix is 6 characters long, so "asset:GameData" leaves "GameData".
        out = AssetStore::Get<R>(j.get<std::string>().substr(6), ctx);
        return out != nullptr;
    }
};

// ---- methods callable from scene bindings (buttons, sliders)

struct BindingArg {
    // Tells which one of the values below counts; None means that no argument was given.
    enum Kind { None, Int, Float, Bool, String } kind = None;
    long long i = 0;
    double f = 0;
    bool b = false;
    std::string s;
};

struct MethodInfo {
    std::string name;
    // The kind of argument the method takes, against which the scene's "arg" is checked when a
    // binding is resolved.
    BindingArg::Kind arg = BindingArg::None;
    // Takes the value from the member that fits the method's parameter and doesn't look at `kind`,
    // so a caller must fill in the right one.
    std::function<void(Component&, const BindingArg&)> call;
};

struct FieldInfo {
    std::string name;
    // Needs a component of the described class; another type is reported as an internal error.
    std::function<bool(Component&, const Json&, LoadContext&)> read;
    // For reference fields: the object the field points at now (tools, scenario player).
    std::function<SceneObject*(Component&)> objectOf;
};

// Handles the kinds of member that have get(): an object reference gives the object, a component
// reference the object it sits on, and other pointers, such as shared assets, give null.
template <class M>
SceneObject* ReferencedObject(const M& value) {
    if constexpr (std::is_same_v<M, Ref<SceneObject>>) {
        return value.get();
    } else if constexpr (requires { value.get()->gameObject(); }) {
        auto* c = value.get();
        // An unset reference gives null too.
        return c ? c->gameObject() : nullptr;
    } else {
        return nullptr;
    }
}

struct TypeInfo {
    std::string name;
    // Empty when the type is abstract or has no default constructor, so test it before calling.
    std::function<std::unique_ptr<Component>()> create;
    // A bit mask worked out from the class at registration and handed over when a component is
    // attached.
    unsigned callbacks = 0;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;
};

// Fills a TypeInfo while a component's Describe runs. The class C of a member may be a base of T,
// so a derived component can list inherited members.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
    TypeBuilder& field(const char* name, M C::*member) {
        static_assert(FieldCodec<M>::supported, "this field type cannot be read from a scene file");
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
            // The table is reached through the base class, so the cast checks that the component
            // really has this member.
            auto* obj = dynamic_cast<C*>(&c);
            if (!obj) return ctx.Fail("internal: wrong component type");
            // Relative paths start at the component's own object, so the component must be
            // attached before its fields are read.
            return FieldCodec<M>::Read(j, obj->*member, c.gameObject(), ctx);
        };
        // Only pointer-like members get objectOf; for the rest it stays empty and must be tested
        // before use.
        if constexpr (requires(M m) { m.get(); }) {
            f.objectOf = [member](Component& c) -> SceneObject* {
                auto* obj = dynamic_cast<C*>(&c);
                return obj ? ReferencedObject(obj->*member) : nullptr;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class C>
    TypeBuilder& method(const char* name, void (C::*m)()) {
        return add(name, BindingArg::None, [m](Component& c, const BindingArg&) {
            if (auto* o = dynamic_cast<C*>(&c)) (o->*m)();
        });
    }
    template <class C, class A>
    requires std::is_arithmetic_v<A> || std::is_same_v<A, std::string> ||
        std::is_same_v<A, const std::string&>
            TypeBuilder& method(const char* name, void (C::*m)(A)) {
        using D = std::decay_t<A>;
        // Bool is tested first because it is also an integral type and would otherwise be taken
        // for Int.
        BindingArg::Kind kind = std::is_same_v<D, bool>       ? BindingArg::Bool
                                : std::is_integral_v<D>       ? BindingArg::Int
                                : std::is_floating_point_v<D> ? BindingArg::Float
                                                              : BindingArg::String;
        // The kind chosen above and the member read here must follow the same order of tests, or
        // the method would get a value that was never set.
        return add(name, kind, [m](Component& c, const BindingArg& a) {
            auto* o = dynamic_cast<C*>(&c);
            if (!o) return;
            if constexpr (std::is_same_v<D, bool>)
                (o->*m)(a.b);
            else if constexpr (std::is_integral_v<D>)
                (o->*m)(static_cast<D>(a.i));
            else if constexpr (std::is_floating_point_v<D>)
                (o->*m)(static_cast<D>(a.f));
            else
                (o->*m)(a.s);
        });
    }

private:
    // Both method() forms end here, so each bound method has an entry of the same shape whatever
    // its parameter.
    TypeBuilder& add(const char* name, BindingArg::Kind kind,
                     std::function<void(Component&, const BindingArg&)> fn) {
        info_.methods.push_back({name, kind, std::move(fn)});
        return *this;
    }
    // Borrowed: the TypeInfo must outlive the builder, which Register ensures by making it first.
    TypeInfo& info_;
};

// The component types known by name. Registration fills it, and scene loading, bindings and tools
// read it.
class ComponentRegistry {
public:
    static ComponentRegistry& Get();

    template <class T>
    bool Register(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        // A type that can't be created this way is still registered, so its fields and methods can
        // be looked up.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->callbacks = CallbackMaskOf<T>();
        TypeBuilder<T> b(*info);
        // A type without Describe is registered with no fields. An inherited Describe is used if
        // the class has none, but one of its own hides it and must call the base's to keep those
        // fields.
        if constexpr (requires { T::Describe(b); }) T::Describe(b);
        // The result lets the macro run the registration as the initializer of a constant.
        return Add(std::move(info));
    }

    const TypeInfo* Find(const std::string& name) const;
    std::vector<std::string> Names() const;
    // Adds a component by type name to `obj` (scene loading and tests).
    Component* Create(SceneObject& obj, const std::string& typeName) const;

private:
    bool Add(std::unique_ptr<TypeInfo> info);
    // Held by pointer so that a TypeInfo keeps its address when the vector grows, which pointers
    // from Find and in bindings depend on.
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

// A method call bound in a scene file: {"target": "/Handlers", "call": "Type.Method", "arg": 3}.
struct CallBinding {
    Ref<Component> target;
    // Points into the registry's TypeInfo and is null until the binding is resolved.
    const MethodInfo* method = nullptr;
    BindingArg arg;
    std::string call;  // "Type.Method" as written
    Json argJson;      // the "arg" as written (null when none)

    // Calls the method; a float-taking method bound without an argument gets `dynamicValue`.
    void Invoke(double dynamicValue = 0.0) const;
    // Compares with the text in the scene file, so it also works before the target is resolved.
    bool Matches(const std::string& callText) const { return call == callText; }
};

template <>
struct FieldCodec<CallBinding> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, CallBinding& out, SceneObject* owner, LoadContext& ctx);
};

}  // namespace bw

#define BW_REG_CAT2(a, b) a##b
#define BW_REG_CAT(a, b) BW_REG_CAT2(a, b)
// Registers a component type for scene files under its own (unqualified) name.
#define BW_REGISTER_COMPONENT_AS(Type, Name)                           \
    namespace {                                                        \
    [[maybe_unused]] const bool BW_REG_CAT(bw_registered_, __LINE__) = \
        ::bw::ComponentRegistry::Get().Register<Type>(Name);           \
    }
// Uses the argument's text as the name, so a qualified type would be registered with its
// qualifier; the other macro takes the name separately.
#define BW_REGISTER_COMPONENT(Type) BW_REGISTER_COMPONENT_AS(Type, #Type)
