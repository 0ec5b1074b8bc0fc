#pragma once
// The stored text of a saved record (GameData, GA), written and read through the record's own
// field list (its Describe), so the members, their order and their reading rules are kept in
// one place for both records.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace savedrecord {

namespace detail {

using nlohmann::json;

inline bool Read(const json& v, const char* name, int32_t& out, std::string& why) {
    if (v.is_number_integer()) {
        auto n = v.get<int64_t>();
        if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
            out = static_cast<int32_t>(n);
            return true;
        }
    } else if (v.is_number_unsigned()) {
        auto n = v.get<uint64_t>();
        if (n <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            out = static_cast<int32_t>(n);
            return true;
        }
    }
    why = std::string(name) + " is not a 32-bit whole number";
    return false;
}

inline bool Read(const json& v, const char* name, bool& out, std::string& why) {
    if (!v.is_boolean()) {
        why = std::string(name) + " is not true or false";
        return false;
    }
    out = v.get<bool>();
    return true;
}

inline bool Read(const json& v, const char* name, std::vector<bool>& out, std::string& why) {
    if (!v.is_array()) {
        why = std::string(name) + " is not an array";
        return false;
    }
    std::vector<bool> values;
    for (const auto& e : v) {
        if (!e.is_boolean()) {
            why = std::string(name) + " holds something other than true or false";
            return false;
        }
        values.push_back(e.get<bool>());
    }
    out = std::move(values);
    return true;
}

template <class R>
struct Writer {
    const R& record;
    nlohmann::ordered_json j;

    template <class T>
    void field(const char* name, T R::*member) {
        j[name] = record.*member;
    }
};

// Stops at the first member that doesn't fit, so `why` names that one.
template <class R>
struct Reader {
    const json& j;
    R& into;
    std::string& why;
    bool ok = true;

    template <class T>
    void field(const char* name, T R::*member) {
        if (!ok) return;
        auto it = j.find(name);
        if (it != j.end()) ok = Read(*it, name, into.*member, why);
    }
};

}  // namespace detail

// The members in field order, compact.
template <class R>
std::string ToJson(const R& record) {
    detail::Writer<R> w{record, {}};
    R::Describe(w);
    return w.j.dump();
}

// Members that are present must all have their field's type (otherwise false with the reason,
// and `out` is left alone); absent members and unknown ones leave `out` as it was.
template <class R>
bool FromJson(const nlohmann::json& j, R& out, std::string& why) {
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    R read = out;
    detail::Reader<R> r{j, read, why};
    R::Describe(r);
    if (!r.ok) return false;
    out = std::move(read);
    return true;
}

}  // namespace savedrecord
