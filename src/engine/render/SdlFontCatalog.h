#pragma once
// Which font file serves which language. One family per writing system, found by file name in
// the font folders (earlier folders win) and, inside a collection (.ttc), by family name, so a
// repackaged collection with its faces in another order still gives Korean the Korean face.
// A family whose files are missing falls back to the Latin family, with one log line.
// Engine-internal: part of the desktop font library.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontLibrary.h"

struct FT_LibraryRec_;

namespace engine {

enum class FontFamily : uint8_t {
    Latin,  // Latin, Cyrillic, Greek, Vietnamese
    Korean,
    Japanese,
    SimplifiedChinese,
    TraditionalChinese,
    Devanagari,
    Thai,
    Count
};

/// How one of the game's languages is set.
struct LanguageSetting {
    FontFamily family = FontFamily::Latin;
    uint32_t script = 0;                 // HarfBuzz script for runs of digits and punctuation only
    const char* shapingLanguage = "en";  // BCP 47 tag for HarfBuzz (local glyph forms)
    const char* breakLocale = "en";      // ICU locale for line breaking
    bool keepHangulWords = false;        // break Korean between words, not between syllables
};

class SdlFontCatalog {
  public:
    /// `directories` are searched in order; `library` opens collections to read family names.
    SdlFontCatalog(FT_LibraryRec_* library, std::vector<std::string> directories);

    /// BRICKVOLLEY_FONT_DIR (':'-separated), then `extra`, then the system's font folders.
    static std::vector<std::string> SearchDirectories(const std::vector<std::string>& extra);

    /// The setting for a language code; unknown codes get Latin (one log line per code).
    LanguageSetting Language(const std::string& code);

    /// The face of a family (the Latin face when the family is missing); path empty when even
    /// the Latin font is missing.
    const FontFaceInfo& Face(FontFamily family, bool bold);

    /// Families tried, in order, for a character the language's own font lacks.
    static std::vector<FontFamily> FallbackOrder(FontFamily primary);

  private:
    std::string findFile(const std::string& fileName);
    FontFaceInfo resolve(FontFamily family, bool bold);
    void indexDirectories();

    FT_LibraryRec_* library_;
    std::vector<std::string> directories_;
    bool indexed_ = false;
    std::unordered_map<std::string, std::string> files_;  // file name -> first path found
    std::array<std::array<FontFaceInfo, 2>, static_cast<size_t>(FontFamily::Count)> faces_{};
    std::array<std::array<bool, 2>, static_cast<size_t>(FontFamily::Count)> resolved_{};
    std::vector<std::string> reportedLanguages_;
};

}  // namespace engine
