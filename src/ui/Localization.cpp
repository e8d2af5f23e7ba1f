/*
 * Loads the text tables into one map and answers lookups from it in the current language.
 * Initialize picks the language, then csv_load hands each table to loadTable, which turns CSV
 * cells into TextData rows indexed by language code. GetText is the base of the other text
 * lookups: it finds the row, reports a gap through noteMissing, sets the label's font and resolves
 * the escapes that loadTable left in place. Since the rows hold every language, ChangeLanguageCode
 * only has to switch _languageCode and raise its event.
 */
#include "ui/Localization.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include "app/AddressableManager.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "platform/DeviceTools.h"
#include "platform/PlayerPrefs.h"
#include "ui/LabelCheck.h"

namespace {

// The search resumes after the inserted text, so a replacement that contains the searched string
// is not replaced again. An empty search string would match forever and must not be passed.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Keeps empty pieces, so columns stay in position: "a,,b" gives "a", "" and "b". The result has at
// least one piece even for an empty string, which lets loadTable read the first field unchecked.
std::vector<std::string> split(const std::string& s, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at = s.find(separator); at != std::string::npos; at = s.find(separator, start)) {
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
    out.push_back(s.substr(start));
    return out;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Language tags after the Korean, Japanese and Chinese rules, tested in this order.
constexpr std::pair<std::string_view, LocalizationType> kTagPrefixes[] = {
    {"de", LocalizationType::de}, {"it", LocalizationType::it}, {"es", LocalizationType::es},
    {"fr", LocalizationType::fr}, {"id", LocalizationType::id}, {"in", LocalizationType::id},
    {"pt", LocalizationType::pt}, {"vi", LocalizationType::vi}, {"tr", LocalizationType::tr},
    {"th", LocalizationType::th}, {"ru", LocalizationType::ru}, {"hi", LocalizationType::hi},
};

// Chinese tags, tested in this order; any other "zh..." is traditional.
constexpr std::pair<std::string_view, LocalizationType> kChinesePrefixes[] = {
    {"zhs", LocalizationType::zhs},     {"zht", LocalizationType::zht},    {"zh-hans", LocalizationType::zhs},
    {"zh-chs", LocalizationType::zhs},  {"zh_cn", LocalizationType::zhs},  {"zh-cn", LocalizationType::zhs},
    {"zh-hant", LocalizationType::zht}, {"zh-cht", LocalizationType::zht}, {"zh-hk", LocalizationType::zht},
};

}  // namespace

// The language is chosen again on each call, while the tables load once. The loaded flag is set
// before loading, so a load that found no tables is not tried again.
void Localization::Initialize() {
    chooseLanguage();
    if (!m_isLoaded) {
        m_isLoaded = true;
        csv_load();
        if (dataNameList.empty()) fillImageList();
    }
    m_isInitialized = true;
}

// 0 means no choice yet, and a stored value that is no language is reset to 0, so both take the
// device's language. StringToCountry returns a language for any tag, so the value kept here is
// valid either way.
void Localization::chooseLanguage() {
    int stored = PlayerPrefs::GetInt(KEY_LANGUAGE, 0);
    if (stored != 0 && !IsLanguageCode(stored)) {
        engine::Log::Warning("Localization - stored language {0} is not a language; using the device's",
                             stored);
        stored = 0;
    }
    if (stored == 0) {
        stored = static_cast<int>(StringToCountry(DeviceLanguageTag()));
        PlayerPrefs::SetInt(KEY_LANGUAGE, stored);
    }
    _languageCode = static_cast<LocalizationType>(stored);
}

void Localization::ChangeLanguageCode(LocalizationType type) {
    if (!IsLanguageCode(static_cast<int>(type))) {
        engine::Log::Warning("Localization - {0} is not a language code; the language stays",
                             static_cast<int>(type));
        return;
    }
    // Stored even when the language is already current, so the preference and _languageCode agree
    // afterwards.
    PlayerPrefs::SetInt(KEY_LANGUAGE, static_cast<int>(type));
    if (type == _languageCode) return;
    // Set before the event, so a listener that calls GetText already reads the new language.
    _languageCode = type;
    OnChangeLanguage.Invoke(type);
}

// Matches by lower-cased prefix, so "pt_BR" becomes "pt_br" and hits "pt". "zh-Hans-CN" hits
// "zh-hans" and is simplified, while "zh-TW" matches no Chinese prefix and ends as traditional.
// The same function reads the table headers, so a change here also changes which columns are
// loaded.
LocalizationType Localization::StringToCountry(std::string_view str) {
    std::string tag(str);
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (tag.starts_with("ko") || tag.starts_with("kr")) return LocalizationType::ko;
    if (tag.starts_with("ja") || tag.starts_with("jp")) return LocalizationType::ja;
    if (tag.starts_with("zh")) {
        for (const auto& [prefix, type] : kChinesePrefixes)
            if (tag.starts_with(prefix)) return type;
        return LocalizationType::zht;
    }
    for (const auto& [prefix, type] : kTagPrefixes)
        if (tag.starts_with(prefix)) return type;
    return LocalizationType::en;
}

std::string Localization::DeviceLanguageTag() {
    // The country tells the two Chinese scripts apart ("zh-CN" against "zh-TW").
    std::string tag = DeviceTools::LanguageCode();
    std::string country = DeviceTools::NationalCode();
    if (!country.empty()) tag += "-" + country;
    return tag;
}

// No replacement produces a character that a later one looks for, so the steps do not disturb each
// other. The text "Hi|[you[" comes out as: Hi,"you"
std::string Localization::ResolveEscapes(std::string s) {
    replaceAll(s, "\\n", "\n");
    replaceAll(s, "|", ",");
    replaceAll(s, "[", "\"");
    replaceAll(s, "]", "\n");
    return s;
}

std::string Localization::GetText(int key, engine::Text* text) const {
    auto it = text_list.find(key);
    if (it == text_list.end()) {
        engine::Log::Warning("<color=red>{0} : {1}</color>", "key not found.", key);
        noteMissing(key, text);
        return {};
    }
    const std::string& raw = it->second.text[static_cast<size_t>(_languageCode)];
    if (raw.empty()) {
        engine::Log::Warning("Localization - text {0} has no {1} version", key, LanguageName(_languageCode));
        noteMissing(key, text);
        return {};
    }
    // Reached only when a text was found, so a label keeps its old font after a failed lookup.
    if (text) ConvertFont(text);
    return ResolveEscapes(raw);
}

std::string Localization::GetPlural(int key, long long count, engine::Text* text) const {
    return FormatCount(GetText(key, text), count, _languageCode);
}

// In English, "{0, plural, one {# line left} other {# lines left}}" gives "1 line left" for 1 and
// "1,200 lines left" for 1200. ICU calls do nothing once the status holds a failure, so one check
// at the end covers the locale, the pattern and the formatting.
std::string Localization::FormatCount(const std::string& pattern, long long count,
                                      LocalizationType language) {
    if (!IsPluralPattern(pattern)) return engine::Format(pattern, count);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(std::string(FontLanguage(language)), status);
    UParseError where{};
    icu::MessageFormat format(icu::UnicodeString::fromUTF8(pattern), locale, where, status);
    icu::UnicodeString out;
    if (U_SUCCESS(status)) {
        // The cast picks the 64-bit constructor; a plain long long can be ambiguous where int64_t
        // is another type.
        icu::Formattable args[] = {icu::Formattable(static_cast<int64_t>(count))};
        icu::FieldPosition ignore;
        format.format(args, 1, out, ignore, status);
    }
    if (U_FAILURE(status)) {
        engine::Log::Error("Localization - the plural text \"{0}\" cannot be read ({1} near character {2})",
                           pattern, u_errorName(status), where.offset);
        return engine::Format(pattern, count);
    }
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

// The label's path is part of the comparison, so one ID missing on two labels is kept twice. The
// linear search stays short because the list is capped; once it is full, new gaps are dropped
// until TakeMissingLookups empties it.
void Localization::noteMissing(int key, engine::Text* label) const {
    MissingLookup miss{key, _languageCode, label ? LabelCheck::PathOf(label) : std::string()};
    if (m_missing.size() < kMaxMissingKept &&
        std::find(m_missing.begin(), m_missing.end(), miss) == m_missing.end())
        m_missing.push_back(std::move(miss));
}

std::vector<Localization::MissingLookup> Localization::TakeMissingLookups() {
    return std::exchange(m_missing, {});
}

// Only the exact "{0}" is removed; the spaces around it stay, so "Level {0}" becomes "Level " with
// its trailing space.
std::string Localization::GetTextWithoutValue(int key, engine::Text* text) const {
    std::string s = GetText(key, text);
    replaceAll(s, "{0}", "");
    return s;
}

void Localization::ConvertFont(engine::Text* text) const {
    if (text) text->language = fontLanguage();
}

void Localization::ConvertFont(const std::vector<engine::Text*>& texts) const {
    for (engine::Text* t : texts) ConvertFont(t);
}

std::string Localization::SpriteAddress(LocalizationType type, const std::string& key) {
    return engine::Format(FORMAT_SPRITE, LanguageName(type), key);
}

std::shared_ptr<engine::Sprite> Localization::GetSprite(const std::string& key) const {
    auto listed = [this](const std::string& address) {
        return std::find(dataNameList.begin(), dataNameList.end(), address) != dataNameList.end();
    };
    std::string address = SpriteAddress(_languageCode, key);
    // The list is asked before anything is loaded, so a picture missing in this language falls
    // back to English without a failed load.
    if (!listed(address)) {
        address = SpriteAddress(LocalizationType::en, key);
        if (!listed(address)) return nullptr;
    }
    engine::Log::Debug("Localization Load: {0}", address);
    AddressableManager* assets = AddressableManager::Instance();
    return assets ? assets->GetSprite(address) : nullptr;
}

void Localization::fillImageList() {
    engine::Application* app = engine::Application::Current();
    if (!app) return;
    for (const engine::CatalogEntry& e : app->assets().entries())
        if (e.address.starts_with("Localization/") && e.address.ends_with(".png"))
            dataNameList.push_back(e.address);
}

void Localization::csv_load() {
    engine::Application* app = engine::Application::Current();
    if (!app) return;
    // A copy, so falling back to the catalogue label leaves txt_data as it was set.
    std::vector<std::string> files = txt_data;
    if (files.empty()) files = app->assets().GetAddresses(LABEL_TEXT_TABLE);
    if (files.empty()) engine::Log::Error("Localization - no text table to load");
    for (const std::string& address : files) {
        if (auto content = app->assets().LoadText(address)) loadTable(address, *content);
        app->assets().Release(address);  // the parsed rows are all that is kept
    }
}

void Localization::loadTable(const std::string& name, const std::string& content) {
    // Quoted parts first: their commas and line breaks become the table's own escapes, so the
    // rest splits plainly at commas and line ends.
    std::vector<std::string> pieces = split(content, '"');
    std::string joined;
    joined.reserve(content.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Splitting at quotes puts quoted text at the odd positions: the row 7,"a,b",c gives the
        // pieces 7, then a,b then ,c and is joined again as 7,a|b,c. Doubled quotes inside a cell
        // simply vanish, and the text between them still falls on odd positions.
        if (i % 2 == 1) {
            replaceAll(pieces[i], ",", "|");
            // CRLF must go first; replacing the bare line feed before it would leave a stray
            // carriage return in the text.
            replaceAll(pieces[i], "\r\n", "]");
            replaceAll(pieces[i], "\n", "]");
        }
        joined += pieces[i];
    }
    if (joined.starts_with("\xEF\xBB\xBF")) joined.erase(0, 3);
    // Rows end with CRLF; a file saved with bare line feeds reads the same.
    replaceAll(joined, "\r\n", "\n");
    std::vector<std::string> lines;
    for (std::string& line : split(joined, '\n'))
        if (!line.empty()) lines.push_back(std::move(line));
    if (lines.empty()) {
        engine::Log::Error("Localization - text table {0} is empty", name);
        return;
    }

    // Column -> language code (0: column ignored).
    std::vector<std::string> header = split(lines[0], ',');
    // Limits the columns to the ID column plus one for each language code.
    const size_t columns = std::min(header.size(), static_cast<size_t>(LocalizationType::NUM) + 1);
    std::vector<int> codeOf(columns, 0);
    for (size_t c = 1; c < columns; ++c) {
        int code = static_cast<int>(StringToCountry(trim(header[c])));
        // StringToCountry does not return 0, so the zeros of columns not yet read never count as
        // repeats. An unknown heading reads as English: with the header "ID,ko,en,note" the last
        // column repeats "en" and is ignored. The first column to claim a language keeps it.
        if (std::find(codeOf.begin(), codeOf.end(), code) != codeOf.end()) {
            engine::Log::Error("Localization - {0}: column {1} (\"{2}\") repeats a language; it is ignored",
                               name, c, header[c]);
            continue;
        }
        codeOf[c] = code;
    }

    for (size_t row = 1; row < lines.size(); ++row) {
        std::vector<std::string> fields = split(lines[row], ',');
        int id = 0;
        const std::string& idText = fields[0];
        auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // The whole field must be a number that fits an int, so "12a", " 12" and an empty field
        // are all refused.
        if (ec != std::errc{} || end != idText.data() + idText.size()) {
            // The logged number counts from the header as 1 and leaves out blank lines, and a
            // quoted line break does not start a new line, so it can be lower than an editor's.
            engine::Log::Error(
                "Localization - {0} line {1}: the text ID \"{2}\" is not a number; row skipped", name,
                row + 1, idText);
            continue;
        }
        // The usual cause is an unquoted comma. The row is still kept with the columns that fit,
        // so under the header "ID,en" the row "5,Yes, sir" yields just "Yes".
        if (fields.size() > header.size())
            engine::Log::Error(
                "Localization - {0}: text {1} has more columns than the header; the rest is ignored", name,
                id);
        if (text_list.count(id)) {
            engine::Log::Warning("Localization - {0}: text {1} is already defined; the first one is kept",
                                 name, id);
            continue;
        }
        TextData entry;
        if (fields.size() > 1) entry.description = fields[1];
        // A row may be shorter than the header. Cells that are missing or empty leave the text
        // empty, which GetText later reports as having no version in that language.
        for (size_t c = 1; c < std::min(fields.size(), columns); ++c)
            if (codeOf[c] != 0 && !fields[c].empty()) entry.text[static_cast<size_t>(codeOf[c])] = fields[c];
        text_list.emplace(id, std::move(entry));
    }
}
