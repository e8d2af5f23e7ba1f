#pragma once
// Every text the player reads, in the current language. The text tables are loaded once at
// start-up and kept whole (all sixteen languages), so a lookup and a language change are map
// reads. The language is the player's stored choice ("QRV_LANGUAGE"), else the device's.
//
// Text tables are CSV files (UTF-8, CRLF): row 0 names each column's language ("ko", "en", "zhs",
// ...; column 0 is ignored), every later row is an ID in column 0 and one text per language
// column. A cell with commas or line breaks is quoted; inside texts "\n" and "]" are line
// breaks, "|" is a comma and "[" is a double quote, so those three never stand for themselves.
// The same ID in a later row or file is ignored: the first one wins.
//
// Fonts: engine::Text picks its font family from its language code, and the FontLibrary shapes
// every script (Thai marks included), so giving a label the language's FontLibrary code is all
// that switching its font takes.
//
// Placed in the first scene (never created on demand) and kept across scene loads.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "app/SceneService.h"
#include "engine/core/Event.h"
#include "engine/core/Format.h"
#include "ui/LocalizationTextIds.h"
#include "ui/LocalizationType.h"

namespace engine {
class Text;
struct Sprite;
}  // namespace engine

/// One row of the text tables.
struct TextData {
    /// The row's first language column, kept for reference.
    std::string description;
    /// Text per language code (index = code; 0 unused); empty where the row has no version.
    std::array<std::string, static_cast<size_t>(LocalizationType::NUM) + 1> text;
};

class Localization : public SceneService<Localization, false> {
  public:
    static constexpr const char* kObjectName = "Localization";
    /// Preference holding the chosen language code (0 or absent: none chosen yet).
    static constexpr const char* KEY_LANGUAGE = "QRV_LANGUAGE";
    /// Catalogue label of the text tables, used when `txt_data` is left empty.
    static constexpr const char* LABEL_TEXT_TABLE = "LocalizationText";
    /// Address pattern of a localised picture: language name, picture key.
    static constexpr const char* FORMAT_SPRITE = "Localization/{0}/{1}.png";

    /// Addresses of the text tables, loaded in this order. Empty: every catalogue entry
    /// labelled LABEL_TEXT_TABLE, in catalogue order.
    std::vector<std::string> txt_data;
    /// Addresses of the localised pictures that exist. Empty: every catalogue address that
    /// starts with "Localization/" and ends with ".png".
    std::vector<std::string> dataNameList;

    /// Chooses the language and loads the text tables (the tables only once per run).
    void Initialize();
    bool isInitialized() const { return m_isInitialized; }

    LocalizationType languageCode() const { return _languageCode; }
    /// Sets the current language and stores it in "QRV_LANGUAGE" (saved with the preferences).
    /// A value that is no language is logged and ignored.
    void ChangeLanguageCode(LocalizationType type);
    /// Raised by ChangeLanguageCode when the language actually changes, with the new one.
    engine::Event<LocalizationType> OnChangeLanguage;

    /// The language code for a device or table language tag ("ko-KR", "zh-TW", "zhs", "pt_BR");
    /// English for a tag that matches no language.
    static LocalizationType StringToCountry(std::string_view str);
    /// The device's language tag from the device-tools wrapper: language and, when known,
    /// country ("zh-TW", "pt-BR", "en").
    static std::string DeviceLanguageTag();

    /// The text of `key` in the current language, escapes resolved; empty (and a log line) for
    /// an ID that is not in the tables or has no text in this language. When `text` is given,
    /// that label also gets the language's font (its text is left to the caller).
    std::string GetText(int key, engine::Text* text = nullptr) const;
    template <class E>
    requires std::is_enum_v<E> std::string GetText(E key, engine::Text* text = nullptr)
    const { return GetText(static_cast<int>(key), text); }
    /// GetText with "{0}" removed (labels that show a value elsewhere or none).
    std::string GetTextWithoutValue(int key, engine::Text* text = nullptr) const;
    /// GetText with its "{0}", "{1}", ... replaced by `args`.
    /// A counted text (a plural pattern, see GetPlural) given one whole number takes its form.
    template <class K, class... A>
    std::string GetFormat(K key, engine::Text* text, const A&... args) const {
        std::string s = GetText(key, text);
        if constexpr (sizeof...(A) == 1 && (std::is_integral_v<A> && ...))
            if (IsPluralPattern(s)) return FormatCount(s, static_cast<long long>(args)..., _languageCode);
        return engine::Format(s, args...);
    }
    /// Whether a looked-up text is a plural pattern ("{0, plural, ...}").
    static bool IsPluralPattern(std::string_view s) { return s.find(", plural,") != std::string_view::npos; }
    /// A lookup that found no text: the ID, the language asked for, and the label's object path
    /// when a label was passed.
    struct MissingLookup {
        int key = 0;
        LocalizationType language = LocalizationType::en;
        std::string label;
        bool operator==(const MissingLookup&) const = default;
    };
    /// The lookups without a text since the last call (each distinct one once, at most
    /// kMaxMissingKept), and forgets them. The text checker charges them to the screen it reads.
    std::vector<MissingLookup> TakeMissingLookups();
    static constexpr size_t kMaxMissingKept = 256;

    /// The text of `key` for a number that counts something, in the plural form the current
    /// language uses for `count`. A text that varies writes its forms as an ICU plural pattern,
    /// "{0, plural, one {# line left} other {# lines left}}" (categories zero, one, two, few,
    /// many, other; "#" and "{0}" are the count in the language's digits and grouping); a
    /// text without one gets the count for its "{0}". The label, when given, gets the font.
    std::string GetPlural(int key, long long count, engine::Text* text = nullptr) const;
    template <class E>
    requires std::is_enum_v<E> std::string GetPlural(E key, long long count, engine::Text* text = nullptr)
    const { return GetPlural(static_cast<int>(key), count, text); }
    /// Fills `pattern` (a looked-up text) with `count` as GetPlural does, for `language`.
    /// A broken plural pattern is logged and its "{0}" filled plainly.
    static std::string FormatCount(const std::string& pattern, long long count, LocalizationType language);

    /// Whether the tables hold a row for `key`.
    bool HasText(int key) const { return text_list.count(key) > 0; }
    /// Every row, by ID.
    const std::unordered_map<int, TextData>& textList() const { return text_list; }

    /// Gives one or several labels the current language's font without touching their text.
    void ConvertFont(engine::Text* text) const;
    void ConvertFont(const std::vector<engine::Text*>& texts) const;
    /// The FontLibrary language code of the current language.
    std::string fontLanguage() const { return std::string(FontLanguage(_languageCode)); }

    /// The localised picture `key` of the current language, else the English one, else null.
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& key) const;
    static std::string SpriteAddress(LocalizationType type, const std::string& key);

    /// Resolves the table's escapes: "\n" and "]" to line breaks, "|" to ",", "[" to '"'.
    static std::string ResolveEscapes(std::string s);

    /// Adds the rows of one text table (its whole CSV text; `name` for log lines) whose IDs are
    /// not defined yet. Rows that break the format are logged and skipped. Initialize calls it for
    /// every table; the fuzz target for outside bytes.
    void loadTable(const std::string& name, const std::string& content);

  private:
    void chooseLanguage();
    void csv_load();
    void fillImageList();
    void noteMissing(int key, engine::Text* label) const;

    LocalizationType _languageCode = LocalizationType::en;
    std::unordered_map<int, TextData> text_list;
    bool m_isInitialized = false;
    bool m_isLoaded = false;
    mutable std::vector<MissingLookup> m_missing;
};
