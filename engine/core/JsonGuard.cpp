#include "engine/core/JsonGuard.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace bw {

namespace {

using Json = nlohmann::json;

// Well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF). Checked over the
// whole text before reading, with runs of ASCII taken eight bytes at a time: the reader's own
// check goes byte by byte through every string and was a fifth of its time.
bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        if (end - p >= 8) {
            uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            if ((chunk & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (end - p <= more) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int k = 2; k <= more; ++k)
            if ((p[k] & 0xC0) != 0x80) return false;
        p += more + 1;
    }
    return true;
}

// Builds the tree from RapidJSON's reader, which reads several times faster than the tree
// library's own parser (scene and model files are most of a cold load). Values come out as that
// parser makes them: non-negative integers unsigned, negative ones signed, the rest doubles, the
// last of repeated keys kept. The nesting cap is kept here as the reader goes.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    explicit TreeBuilder(int maxDepth) : maxDepth_(maxDepth) {}

    Json root;
    bool tooDeep = false;

    bool Null() { return Put(Json(nullptr)); }
    bool Bool(bool b) { return Put(Json(b)); }
    // Numbers come as their text (the reader's own conversion of integers past 64 bits is off).
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return Put(Number(s, s + n)); }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        return Whole(s, n) && Put(Json(std::string(s, n)));
    }
    bool StartObject() { return Open(Json::object()); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (!Whole(s, n)) return false;
        pendingKey_ = &(*open_.back())[std::string(s, n)];
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(Json::array()); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    bool loneSurrogate = false;

private:
    static Json Number(const char* first, const char* last) {
        bool whole = std::find_if(first, last,
                                  [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == last;
        if (whole) {
            if (*first == '-') {
                Json::number_integer_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc()) return Json(v);
            } else {
                Json::number_unsigned_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc()) return Json(v);
            }
        }
#if defined(__cpp_lib_to_chars)
        double d = 0.0;
        if (std::from_chars(first, last, d).ec == std::errc()) return Json(d);
#endif
        // Out of range (or no exact conversion in this library): what strtod makes of it, as
        // infinity or zero. The reader has checked the grammar, and the locale is "C".
        return Json(std::strtod(std::string(first, last).c_str(), nullptr));
    }

    // The reader lets a backslash-u escape of a lone second half of a surrogate pair through, as
    // the three bytes ED B0..BF xx that are not UTF-8; nothing else it writes starts with ED.
    bool Whole(const char* s, rapidjson::SizeType n) {
        if (!std::memchr(s, '\xED', n) || IsUtf8(std::string_view(s, n))) return true;
        loneSurrogate = true;
        return false;
    }

    // Where the next value goes: the root, the end of the open array, or the key just read.
    Json& Slot() {
        if (open_.empty()) return root;
        Json& top = *open_.back();
        if (!top.is_array()) return *pendingKey_;
        top.push_back(nullptr);
        return top.back();
    }
    bool Put(Json v) {
        Slot() = std::move(v);
        return true;
    }
    bool Open(Json v) {
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            tooDeep = true;
            return false;
        }
        Json& at = Slot();
        at = std::move(v);
        open_.push_back(&at);
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    int maxDepth_;
    std::vector<Json*> open_;
    Json* pendingKey_ = nullptr;
};

}  // namespace

nlohmann::json ParseJsonSafely(std::string_view text, std::string& why, const JsonLimits& limits) {
    const Json discarded(Json::value_t::discarded);
    if (text.size() > limits.maxBytes) {
        why = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return discarded;
    }
    // A byte-order mark, as some editors write, is not part of the document.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (!IsUtf8(text)) {
        why = "not valid UTF-8";
        return discarded;
    }
    try {
        TreeBuilder builder(limits.maxDepth);
        // Read in place, in a copy of the text (ended by its NUL): strings and numbers are then
        // handed over where they lie, and the reader never needs its own stack, whose first
        // push does arithmetic on a null pointer in this version.
        std::string copy(text);
        rapidjson::InsituStringStream bytes(copy.data());
        rapidjson::Reader reader;
        constexpr unsigned kFlags =
            rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
        rapidjson::ParseResult ok = reader.Parse<kFlags>(bytes, builder);
        if (builder.loneSurrogate) {
            why = "a \\u escape names half of a surrogate pair";
            return discarded;
        }
        if (builder.tooDeep) {
            why = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
            return discarded;
        }
        // The reader takes a NUL for the end of the text: one that stopped it early means
        // whatever followed was never read.
        if (bytes.Tell() < text.size() && std::memchr(text.data(), '\0', text.size())) {
            why = "holds a NUL byte";
            return discarded;
        }
        if (!ok) {
            why = std::string(rapidjson::GetParseError_En(ok.Code())) + " at byte " +
                  std::to_string(ok.Offset());
            return discarded;
        }
        return std::move(builder.root);
    } catch (const std::exception& e) {  // out of memory
        why = e.what();
        return discarded;
    }
}

nlohmann::json ReadJsonFile(const std::string& path, std::string& why, const JsonLimits& limits) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read " + path;
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    std::string text;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > limits.maxBytes) {
            why = path + " is larger than " + std::to_string(limits.maxBytes) + " bytes";
            return nlohmann::json(nlohmann::json::value_t::discarded);
        }
    }
    nlohmann::json j = ParseJsonSafely(text, why, limits);
    if (j.is_discarded()) why = path + ": " + why;
    return j;
}

}  // namespace bw
