#pragma once
// Engine-internal: lenient reads of optional JSON fields, which never throw. A field of the
// wrong kind reads as absent.

#include <string>

#include <nlohmann/json.hpp>

namespace engine::detail {

inline float JsonNumber(const nlohmann::json& j, const char* key, float fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

inline std::string JsonString(const nlohmann::json& j, const char* key, const std::string& fallback = {}) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

/// Reads `key` as an array of exactly N numbers into out; false (out untouched) otherwise.
template <size_t N>
bool JsonNumbers(const nlohmann::json& j, const char* key, float (&out)[N]) {
    if (!j.is_object()) return false;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != N) return false;
    for (const auto& v : *it)
        if (!v.is_number()) return false;
    for (size_t i = 0; i < N; ++i) out[i] = (*it)[i].get<float>();
    return true;
}

}  // namespace engine::detail
