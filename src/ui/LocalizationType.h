#pragma once
// The game's sixteen languages. The numbers are stored in the preference "QRV_LANGUAGE" (0 there
// means that no language has been chosen yet), so they never change.

#include <array>
#include <cstdint>
#include <string_view>

enum class LocalizationType : int32_t {
    ko = 1,    // Korean
    en = 2,    // English
    ja = 3,    // Japanese
    zhs = 4,   // Chinese, simplified
    zht = 5,   // Chinese, traditional
    ru = 6,    // Russian
    fr = 7,    // French
    de = 8,    // German
    es = 9,    // Spanish
    pt = 10,   // Portuguese
    it = 11,   // Italian
    tr = 12,   // Turkish
    hi = 13,   // Hindi
    th = 14,   // Thai
    id = 15,   // Indonesian
    vi = 16,   // Vietnamese
    NUM = 16,  // number of languages
};

namespace localization_type_detail {
struct Row {
    LocalizationType type;
    std::string_view name;          // folder of the localised pictures, header of a text table
    std::string_view fontLanguage;  // engine::FontLibrary language code
};
inline constexpr std::array<Row, 16> kRows{{
    {LocalizationType::ko, "ko", "ko"},
    {LocalizationType::en, "en", "en"},
    {LocalizationType::ja, "ja", "ja"},
    {LocalizationType::zhs, "zhs", "zh-Hans"},
    {LocalizationType::zht, "zht", "zh-Hant"},
    {LocalizationType::ru, "ru", "ru"},
    {LocalizationType::fr, "fr", "fr"},
    {LocalizationType::de, "de", "de"},
    {LocalizationType::es, "es", "es"},
    {LocalizationType::pt, "pt", "pt"},
    {LocalizationType::it, "it", "it"},
    {LocalizationType::tr, "tr", "tr"},
    {LocalizationType::hi, "hi", "hi"},
    {LocalizationType::th, "th", "th"},
    {LocalizationType::id, "id", "id"},
    {LocalizationType::vi, "vi", "vi"},
}};
}  // namespace localization_type_detail

/// Every language, in code order (ko first).
inline constexpr std::array<LocalizationType, 16> kAllLanguages = [] {
    std::array<LocalizationType, 16> all{};
    for (size_t i = 0; i < all.size(); ++i) all[i] = localization_type_detail::kRows[i].type;
    return all;
}();

/// Whether `code` is one of the sixteen language codes (1..16).
constexpr bool IsLanguageCode(int code) {
    return code >= 1 && code <= static_cast<int>(LocalizationType::NUM);
}

/// The language's short name ("ko", "zhs", ...); empty for a value that is no language.
constexpr std::string_view LanguageName(LocalizationType type) {
    int code = static_cast<int>(type);
    return IsLanguageCode(code) ? localization_type_detail::kRows[code - 1].name : std::string_view{};
}

/// The FontLibrary's code for the language ("zh-Hans" for zhs, ...); English for a value that is
/// no language.
constexpr std::string_view FontLanguage(LocalizationType type) {
    int code = static_cast<int>(type);
    return IsLanguageCode(code) ? localization_type_detail::kRows[code - 1].fontLanguage
                                : std::string_view{"en"};
}
