/*
 * Splits one paragraph into grapheme clusters and line-break opportunities, both indexed by
 * codepoint. The text is re-encoded as UTF-16 for ICU, and a side table carries each boundary back
 * to its codepoint. Simple per-character rules stand in when ICU fails, then a last pass
 * reconciles the two arrays. Break iterators are kept per type and locale until destruction, so
 * calls share mutable state.
 */
#include "engine/render/SdlFontSegmenter.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include "engine/core/Log.h"
#include "engine/render/SdlFontCatalog.h"

namespace engine {

namespace {

bool isHangulSyllable(char32_t c) {
    return c >= 0xAC00 && c <= 0xD7A3;
}

}  // namespace

SdlFontSegmenter::~SdlFontSegmenter() {
    for (auto& [key, it] : iterators_)
        if (it) ubrk_close(it);
}

// A failed open is stored as null too, so the error is logged once per key and later calls go
// straight to the fallback rules.
UBreakIterator* SdlFontSegmenter::iterator(int type, const char* locale) {
    std::string key = std::to_string(type) + ':' + locale;
    auto found = iterators_.find(key);
    if (found != iterators_.end()) return found->second;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(static_cast<UBreakIteratorType>(type), locale, nullptr, 0, &status);
    if (U_FAILURE(status)) {
        Log::Error("FontLibrary - no ICU break rules for '{0}': {1}", locale, u_errorName(status));
        it = nullptr;
    }
    iterators_[key] = it;
    return it;
}

SdlFontSegmenter::Segments SdlFontSegmenter::Analyse(const std::u32string& text,
                                                     const LanguageSetting& language) {
    const size_t n = text.size();
    Segments s;
    s.clusterStart.assign(n + 1, 0);
    s.lineBreak.assign(n + 1, 0);
    s.clusterStart[0] = s.clusterStart[n] = 1;
    s.lineBreak[n] = 1;
    if (n == 0) return s;

    // ICU works in UTF-16; map its offsets back to codepoint indices.
    std::vector<UChar> utf16;
    utf16.reserve(n + 8);
    std::vector<int32_t> toCodepoint;
    toCodepoint.reserve(n + 8);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        if (c >= 0x10000) {
            // U+1F600 becomes D83D DE00; both units map to the same codepoint index, keeping the
            // table aligned with UTF-16 offsets.
            utf16.push_back(static_cast<UChar>(0xD800 + ((c - 0x10000) >> 10)));
            utf16.push_back(static_cast<UChar>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            toCodepoint.push_back(static_cast<int32_t>(i));
            toCodepoint.push_back(static_cast<int32_t>(i));
        } else {
            utf16.push_back(static_cast<UChar>(c));
            toCodepoint.push_back(static_cast<int32_t>(i));
        }
    }
    // ICU also reports the end of the text as a boundary, so that offset needs an entry.
    toCodepoint.push_back(static_cast<int32_t>(n));

    // Returns false before touching the output, letting the caller fill it by other means.
    auto mark = [&](int type, const char* locale, std::vector<uint8_t>& out) {
        UBreakIterator* it = iterator(type, locale);
        if (!it) return false;
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(it, utf16.data(), static_cast<int32_t>(utf16.size()), &status);
        if (U_FAILURE(status)) return false;
        for (int32_t p = ubrk_first(it); p != UBRK_DONE; p = ubrk_next(it))
            if (p >= 0 && p <= static_cast<int32_t>(utf16.size())) out[toCodepoint[p]] = 1;
        return true;
    };

    if (!mark(UBRK_CHARACTER, language.breakLocale, s.clusterStart))
        for (size_t i = 0; i < n; ++i) s.clusterStart[i] = u_getCombiningClass(text[i]) == 0;
    if (!mark(UBRK_LINE, language.breakLocale, s.lineBreak))
        for (size_t i = 1; i < n; ++i) s.lineBreak[i] = text[i - 1] == U' ' && text[i] != U' ';
    // ICU's first boundary is offset 0, which would otherwise permit an empty line.
    s.lineBreak[0] = 0;
    for (size_t i = 1; i < n; ++i) {
        // A break is only ever taken where a cluster begins.
        if (!s.clusterStart[i]) s.lineBreak[i] = 0;
        // Only breaks between two adjacent syllables go; one after a space survives.
        if (language.keepHangulWords && isHangulSyllable(text[i - 1]) && isHangulSyllable(text[i]))
            s.lineBreak[i] = 0;
    }
    return s;
}

}  // namespace engine
