#include "engine/core/JsonGuard.h"

#include <fstream>

namespace bw {

bool CheckJsonLimits(std::string_view text, const JsonLimits& limits, std::string& why) {
    if (text.size() > limits.maxBytes) {
        why = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return false;
    }
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // The parser would take a NUL for the end of the text and accept whatever came before.
        if (c == '\0') {
            why = "holds a NUL byte";
            return false;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limits.maxDepth) {
                why = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

nlohmann::json ParseJsonSafely(std::string_view text, std::string& why, const JsonLimits& limits) {
    if (!CheckJsonLimits(text, limits, why))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        why = e.what();
        // Keep only the useful part of the library's message.
        if (auto pos = why.find("]: "); pos != std::string::npos) why = why.substr(pos + 3);
        return nlohmann::json(nlohmann::json::value_t::discarded);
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
