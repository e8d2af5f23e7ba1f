#pragma once
// Where a paragraph may be cut, through ICU: grapheme clusters (a base with its marks, a
// Devanagari conjunct, a Thai syllable's vowels and tone marks stay together) and line-break
// opportunities (after spaces, between CJK characters except before closing punctuation and
// small kana, between Thai words by dictionary; Korean between words only).
// Engine-internal: part of the desktop font library.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct UBreakIterator;

namespace engine {

struct LanguageSetting;

class SdlFontSegmenter {
  public:
    struct Segments {
        /// Size n + 1: a grapheme cluster starts at codepoint i (always true at 0 and n).
        std::vector<uint8_t> clusterStart;
        /// Size n + 1: a line may end before codepoint i (true at n).
        std::vector<uint8_t> lineBreak;
    };

    SdlFontSegmenter() = default;
    ~SdlFontSegmenter();
    SdlFontSegmenter(const SdlFontSegmenter&) = delete;
    SdlFontSegmenter& operator=(const SdlFontSegmenter&) = delete;

    /// `text` is one paragraph (no line feeds).
    Segments Analyse(const std::u32string& text, const LanguageSetting& language);

  private:
    UBreakIterator* iterator(int type, const char* locale);

    std::unordered_map<std::string, UBreakIterator*> iterators_;  // by type and locale
};

}  // namespace engine
