/*
 * Turns a text request into an image, or just its size, and caches finished images. Render looks
 * in the cache first; on a miss layout splits the text into paragraphs, shape picks fonts and runs
 * HarfBuzz, breakLines cuts the lines, and draw blends the glyph bitmaps into one texture. Layouts
 * hold raw pointers to open faces, so trim, which may close faces, runs only after the last use of
 * a layout. The public calls take the mutex, and the private helpers expect it to be held. cache_
 * and lru_ describe the same images and must change together.
 */
#include "engine/render/SdlFontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/render/SdlFontFace.h"

namespace engine {

namespace {

// Open faces beyond this are closed, least recently used first (a face is one font at one size).
constexpr size_t kMaxOpenFaces = 32;
// A face whose rasterised glyphs grow past this forgets them (a CJK face at a large size).
constexpr size_t kMaxGlyphBytesPerFace = 4u << 20;
// Needed beside the byte budget, because images without a texture count as zero bytes.
constexpr size_t kMaxCachedImages = 4096;
constexpr int kMinPixelSize = 1, kMaxPixelSize = 512;
// Far beyond any label; keeps 26.6 pen positions inside 32 bits.
constexpr size_t kMaxCodepoints = 1u << 14;

// Never fails: each malformed sequence yields U+FFFD and decoding goes on. Bytes C3 A9 give need =
// 1, v = 3 from the lead byte, then (3 << 6) | 0x29 = U+00E9.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xF4) {
            size_t need = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
            char32_t v = c & (0x3F >> need);
            size_t k = 1;
            for (; k <= need && i + k < s.size(); ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80) break;
                v = (v << 6) | (cc & 0x3F);
            }
            if (k == need + 1) {
                // Smallest value that needs this many continuation bytes. E0 80 80 decodes to 0,
                // below 0x800, so it is rejected as overlong; surrogates are rejected as well.
                static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
                bool valid = v >= kMin[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
                if (valid) cp = v;
                len = need + 1;
            } else {
                // In E2 82 41 the third byte breaks the sequence, so two bytes are consumed and
                // 'A' is decoded next.
                len = k;  // resynchronise at the byte that broke the sequence
            }
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

/// Invisible format characters: never need a glyph of their own.
bool isIgnorable(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || (c >= 0xE0100 && c <= 0xE01EF);
}

/// Spaces that end a line invisibly (no-break spaces are not among them).
bool isBreakSpace(char32_t c) {
    return c == U' ' || c == 0x3000 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) ||
           c == 0x205F;
}

/// Thai and Lao vowels written before their consonant: a line never ends right after one.
bool isLeadingVowel(char32_t c) {
    return (c >= 0x0E40 && c <= 0x0E44) || (c >= 0x0EC0 && c <= 0x0EC4);
}

// Values shared between writing systems, such as those of digits, punctuation and combining marks;
// shape resolves them from the neighbouring text.
bool isWeakScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Returns at least one paragraph, and "a\n" gives two, the second empty. Dropping the carriage
// return makes "\r\n" a single break.
std::vector<std::u32string> splitParagraphs(std::string_view utf8) {
    std::u32string text = decodeUtf8(utf8);
    if (text.size() > kMaxCodepoints) {
        Log::Warning("FontLibrary - text of {0} characters cut to {1}", text.size(), kMaxCodepoints);
        text.resize(kMaxCodepoints);
    }
    std::vector<std::u32string> paragraphs(1);
    for (char32_t c : text) {
        if (c == U'\n') {
            paragraphs.emplace_back();
        } else if (c == U'\r') {
            continue;
        } else {
            paragraphs.back().push_back(c == U'\t' ? U' ' : c);
        }
    }
    return paragraphs;
}

// From 26.6 fixed point to the nearest pixel, halves away from zero: 96 is 1.5 pixels and gives 2.
int roundPixels(int32_t v26) {
    return static_cast<int>(std::lround(v26 / 64.0));
}

/// The start of a text for a log line, cut at a character boundary.
std::string excerpt(const std::string& text) {
    size_t n = std::min<size_t>(text.size(), 40);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

}  // namespace

// One paragraph after font choice and shaping. Positions in 26.6 fixed point.
struct SdlFontLibrary::Paragraph {
    struct Glyph {
        SdlFontFace* face;
        uint32_t index;
        uint32_t cluster;  // codepoint index of its cluster
        int32_t pen, xOffset, yOffset;
    };
    std::vector<Glyph> glyphs;       // in logical (= visual, left to right) order
    // Only meaningful at cluster starts: a cluster of codepoints 0 and 1 that is 640 wide gives 0,
    // 640, 640, so index 1 already lies behind it.
    std::vector<int32_t> penAt;      // n + 1: pen position where codepoint i's cluster begins
    std::vector<uint8_t> breakable;  // n + 1: a line may end before i
    std::vector<uint8_t> boundary;   // n + 1: clusters of both ICU and HarfBuzz begin at i
    bool missing = false;
};

// Glyph positions and image bounds of a whole text. The face pointers are borrowed from the
// library's open faces and are valid until trim or resetFonts.
struct SdlFontLibrary::Layout {
    struct Placed {
        SdlFontFace* face;
        uint32_t index;
        int x, y;   // pen position in layout-box pixels (y = baseline)
        int phase;  // the pen's fraction of a pixel right of x, in SdlFontFace phases
    };
    std::vector<Placed> glyphs;
    // These start as the text box and grow where ink hangs out of it, so minX and minY can be
    // negative.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;  // image bounds in layout-box pixels
    int ascender = 0;
    int lines = 0;
    int lineHeight = 0;
    int advance = 0;
    bool missing = false;
    bool empty = true;
};

// The glyphs stay in the paragraph, which must therefore outlive the line and not move in memory.
struct SdlFontLibrary::Line {
    const Paragraph* paragraph;
    size_t begin, end;  // codepoints, trailing spaces excluded
    int32_t width;      // 26.6
    int32_t advance;    // 26.6, trailing spaces included
};

// Greedy: each line ends at the last break opportunity that fits; a word longer than the line
// is cut at the last cluster that fits (never right after a Thai leading vowel).
void SdlFontLibrary::breakLines(const Paragraph& p, const std::u32string& text, int32_t wrap26,
                                std::vector<Line>& lines) {
    // Example with 192 units per character, a wrap of 640 and "aa bb": "aa " measures 384 without
    // its space, and "aa b" measures 768 and stops the scan. The line ends at 3 with width 384 and
    // advance 576, and the next one starts at the first "b".
    const size_t n = text.size();
    auto trimmed = [&](size_t a, size_t e) {
        while (e > a && isBreakSpace(text[e - 1])) --e;
        return e;
    };
    auto width = [&](size_t a, size_t e) { return p.penAt[e] - p.penAt[a]; };
    // An empty paragraph still takes up a line.
    if (n == 0) lines.push_back({&p, 0, 0, 0, 0});
    size_t start = 0;
    while (start < n) {
        size_t end = n;
        if (wrap26 > 0) {
            size_t lastBreak = 0, lastFit = 0;
            for (size_t i = start + 1; i <= n; ++i) {
                // penAt is reliable only at boundaries, and a cut elsewhere would split a cluster.
                if (!p.boundary[i]) continue;
                // Measured without trailing spaces, so a space never pushes the word before it to
                // the next line.
                if (width(start, trimmed(start, i)) > wrap26) break;
                if (i == n || p.breakable[i]) lastBreak = i;
                if (!isLeadingVowel(text[i - 1])) lastFit = i;
            }
            // Both candidates start at 0 and are set only to positions after start, so "greater
            // than start" means that one was found.
            if (lastBreak > start) {
                end = lastBreak;
            } else if (lastFit > start) {
                end = lastFit;
            } else {
                // Guarantees progress: end is always beyond start, however narrow the wrap width
                // is.
                end = start + 1;  // not even one cluster fits: take one anyway
                while (end < n && !p.boundary[end]) ++end;
            }
        }
        size_t e = trimmed(start, end);
        lines.push_back({&p, start, e, width(start, e), width(start, end)});
        start = end;
        // Spaces at a wrap are swallowed here; those at the start of a paragraph are kept, as this
        // runs only after a line was added.
        if (wrap26 > 0)
            while (start < n && isBreakSpace(text[start])) ++start;
    }
}

// Folds the fields in one after the other, so equal numbers in different fields (size 20 with wrap
// 30, or 30 with 20) generally hash differently. The unordered map requires that requests which
// compare equal also hash equal; keep this in step with the comparison.
size_t SdlFontLibrary::RequestHash::operator()(const TextRequest& r) const {
    size_t h = std::hash<std::string>()(r.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(r.language));
    mix(std::hash<int>()(r.pixelSize));
    mix(std::hash<int>()(r.wrapWidth));
    mix(static_cast<size_t>(r.align));
    mix(std::hash<float>()(r.lineSpacing));
    mix(r.bold ? 1 : 0);
    return h;
}

SdlFontLibrary::SdlFontLibrary(std::vector<std::string> extraDirectories)
    : SdlFontLibrary(SdlFontCatalog::SearchDirectories(extraDirectories), false) {}

// Uses exactly these folders, without the environment variable or the system's folders; the flag
// makes later SetFontDirectories calls behave the same way.
std::unique_ptr<SdlFontLibrary> SdlFontLibrary::WithOnlyDirectories(std::vector<std::string> directories) {
    return std::unique_ptr<SdlFontLibrary>(new SdlFontLibrary(std::move(directories), true));
}

SdlFontLibrary::SdlFontLibrary(std::vector<std::string> directories, bool exact) : exactDirectories_(exact) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::Error("FontLibrary - FreeType did not start: text will be blank");
        // With a null library openFace returns null, so layouts report missing glyphs and draw
        // nothing.
        lib = nullptr;
    }
    ft_ = lib;
    catalog_ = std::make_unique<SdlFontCatalog>(ft_, std::move(directories));
}

// Faces must be closed before FreeType shuts down, because FT_Done_FreeType destroys the faces
// that are still open and closing them afterwards would touch freed memory.
SdlFontLibrary::~SdlFontLibrary() {
    cache_.clear();
    lru_.clear();
    faces_.clear();
    catalog_.reset();
    if (ft_) FT_Done_FreeType(ft_);
}

// Cached images were drawn with the old fonts, so they go together with the open faces. The new
// catalogue starts without an index or resolved families.
void SdlFontLibrary::resetFonts(std::vector<std::string> directories) {
    cache_.clear();
    lru_.clear();
    cacheBytes_ = 0;
    faces_.clear();
    catalog_ = std::make_unique<SdlFontCatalog>(ft_, std::move(directories));
}

SdlFontFace* SdlFontLibrary::openFace(const FontFaceInfo& info, int pixelSize) {
    if (!ft_ || info.path.empty()) return nullptr;
    // File, face index, size and weight identify an open face, as in "/f/NotoSans-Bold.ttf#0@24".
    // A synthetic bold adds "b", since it shares its file with the regular face.
    std::string key = info.path + '#' + std::to_string(info.faceIndex) + '@' + std::to_string(pixelSize) +
                      (info.syntheticBold ? "b" : "");
    auto it = faces_.find(key);
    if (it == faces_.end())
        it = faces_.emplace(key, OpenFace{SdlFontFace::Open(ft_, info, pixelSize), 0}).first;
    it->second.lastUse = ++useClock_;
    return it->second.face.get();
}

// Lists the fonts to try without opening any of them. Missing families all resolve to the Latin
// face, so duplicates are removed; otherwise the same font would be searched several times for one
// character.
SdlFontLibrary::FaceChain SdlFontLibrary::faceChain(const LanguageSetting& language, bool bold,
                                                    int pixelSize) {
    std::vector<FontFaceInfo> faces;
    for (FontFamily family : SdlFontCatalog::FallbackOrder(language.family)) {
        const FontFaceInfo& info = catalog_->Face(family, bold);
        bool repeated = std::any_of(faces.begin(), faces.end(), [&](const FontFaceInfo& f) {
            return f.path == info.path && f.faceIndex == info.faceIndex &&
                   f.syntheticBold == info.syntheticBold;
        });
        if (!info.path.empty() && !repeated) faces.push_back(info);
    }
    return FaceChain(*this, std::move(faces), pixelSize);
}

// Opens faces up to k on first need, so a text covered by its own language's font does not load
// the fallbacks. Faces that fail stay in the list as null, which keeps indices in step with
// faces_.
SdlFontFace* SdlFontLibrary::FaceChain::at(size_t k) {
    if (k >= faces_.size()) return nullptr;
    for (; tried_ <= k; ++tried_) opened_.push_back(library_.openFace(faces_[tried_], pixelSize_));
    return opened_[k];
}

// The first face that opens, not necessarily the language's own; it sets the line metrics and
// stands in for uncovered characters. Null means that nothing can be drawn.
SdlFontFace* SdlFontLibrary::FaceChain::primary() {
    for (size_t k = 0; k < faces_.size(); ++k)
        if (SdlFontFace* f = at(k)) return f;
    return nullptr;
}

// Works in steps: segment the text, settle a script for every codepoint, choose a font for every
// cluster, then shape the runs. Without shapeGlyphs it stops after the font choice, and then only
// the missing flag is of use to the caller.
SdlFontLibrary::Paragraph SdlFontLibrary::shape(const std::u32string& text, const LanguageSetting& language,
                                                FaceChain& chain, bool shapeGlyphs) {
    const size_t n = text.size();
    Paragraph p;
    p.penAt.assign(n + 1, 0);
    p.boundary.assign(n + 1, 0);
    // The arrays still get n + 1 entries, so breakLines can index them. An empty paragraph is not
    // missing anything.
    if (n == 0 || !chain.primary()) {
        p.breakable.assign(n + 1, 1);
        p.missing = n > 0;
        return p;
    }
    SdlFontSegmenter::Segments seg = segmenter_.Analyse(text, language);
    p.breakable = std::move(seg.lineBreak);

    // Scripts, with digits, punctuation and marks taking the script around them.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(n);
    hb_script_t current = HB_SCRIPT_INVALID;
    for (size_t i = 0; i < n; ++i) {
        scripts[i] = hb_unicode_script(unicode, text[i]);
        // The first pass finds the first definite script, so that leading digits can take it: in
        // "12 가" the digits and the space become Hangul.
        if (!isWeakScript(scripts[i]) && current == HB_SCRIPT_INVALID) current = scripts[i];
    }
    // Text with only digits and punctuation takes the script of the language.
    if (current == HB_SCRIPT_INVALID) current = static_cast<hb_script_t>(language.script);
    // The second pass carries the last definite script forward over the weak characters.
    for (size_t i = 0; i < n; ++i) {
        if (isWeakScript(scripts[i]))
            scripts[i] = current;
        else
            current = scripts[i];
    }

    // A font per cluster: the first of the chain that has every character of it. Digits and
    // punctuation stay in the previous cluster's font when it has them, so "ด่าน 12" keeps its
    // space in the Thai font and takes only the digits from the Latin one.
    std::vector<SdlFontFace*> faceAt(n, nullptr);
    SdlFontFace* previous = nullptr;
    // A cluster gets a single font, because a base letter and its marks can only be positioned
    // together within one font.
    for (size_t a = 0; a < n;) {
        size_t b = a + 1;
        while (b < n && !seg.clusterStart[b]) ++b;
        auto covers = [&](SdlFontFace* f) {
            for (size_t i = a; i < b; ++i)
                if (!isIgnorable(text[i]) && !f->HasCharacter(text[i])) return false;
            return true;
        };
        bool weak = true;
        // Reads the script from Unicode again, since scripts[] no longer shows which characters
        // were weak.
        for (size_t i = a; i < b; ++i) weak = weak && isWeakScript(hb_unicode_script(unicode, text[i]));
        SdlFontFace* pick = nullptr;
        if (weak && previous && covers(previous)) pick = previous;
        for (size_t k = 0; !pick && k < chain.size(); ++k)
            if (SdlFontFace* f = chain.at(k); f && covers(f)) pick = f;
        // No font covers the cluster: the primary face will show its missing-glyph shape, and the
        // image reports it.
        if (!pick) {
            p.missing = true;
            pick = chain.primary();
        }
        for (size_t i = a; i < b; ++i) faceAt[i] = pick;
        previous = pick;
        a = b;
    }
    if (!shapeGlyphs) return p;

    // Shape runs of one font and one script, each with the whole paragraph as context.
    hb_buffer_t* buffer = hb_buffer_create();
    hb_language_t hbLanguage = hb_language_from_string(language.shapingLanguage, -1);
    int32_t pen = 0;
    std::vector<int32_t> clusterAdvance(n + 1, 0);
    for (size_t a = 0; a < n;) {
        size_t b = a + 1;
        while (b < n && faceAt[b] == faceAt[a] && scripts[b] == scripts[a]) ++b;
        hb_buffer_clear_contents(buffer);
        // The full text is passed with the run as a range, so letters at the run's edges see their
        // neighbours and cluster values are indices into the whole paragraph.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(n),
                            static_cast<unsigned>(a), static_cast<int>(b - a));
        // Every language of the game runs left to right; right-to-left scripts are not laid out.
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, scripts[a]);
        hb_buffer_set_language(buffer, hbLanguage);
        hb_shape(faceAt[a]->shaper(), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            uint32_t cluster = std::min<uint32_t>(info[g].cluster, static_cast<uint32_t>(n - 1));
            p.glyphs.push_back(
                {faceAt[a], info[g].codepoint, cluster, pen, pos[g].x_offset, pos[g].y_offset});
            pen += pos[g].x_advance;
            // Several glyphs can belong to one cluster, so their advances are added up under its
            // first codepoint.
            clusterAdvance[cluster] += pos[g].x_advance;
            p.boundary[cluster] = 1;
        }
        p.boundary[a] = 1;
        a = b;
    }
    hb_buffer_destroy(buffer);
    // Running sum: penAt[n] becomes the advance of the whole paragraph.
    for (size_t i = 0; i < n; ++i) p.penAt[i + 1] = p.penAt[i] + clusterAdvance[i];
    // HarfBuzz may merge characters that the segmenter keeps apart, as in a ligature, and the
    // reverse can happen; a cut is allowed only where both begin a cluster.
    for (size_t i = 0; i <= n; ++i) p.boundary[i] = p.boundary[i] && seg.clusterStart[i];
    // The end of the text is always a valid cut; breakLines needs it to finish the last line.
    p.boundary[n] = 1;
    return p;
}

// Places every glyph at pixel positions in a box whose origin is the top left of the text, and
// computes the image bounds. It already rasterises the glyphs, because their ink decides the
// bounds; draw then finds them in the faces' caches.
SdlFontLibrary::Layout SdlFontLibrary::layout(const TextRequest& r) {
    Layout out;
    if (r.text.empty()) return out;
    out.empty = false;
    const int size = std::clamp(r.pixelSize, kMinPixelSize, kMaxPixelSize);
    LanguageSetting language = catalog_->Language(r.language);
    FaceChain chain = faceChain(language, r.bold, size);
    std::vector<std::u32string> paragraphs = splitParagraphs(r.text);
    out.lines = 0;
    SdlFontFace* primary = chain.primary();
    // Without a font there are no sizes, but the paragraphs still count as lines.
    if (!primary) {
        out.missing = true;
        out.lines = static_cast<int>(paragraphs.size());
        return out;
    }
    // Clamping would let a NaN through, so non-finite spacing is replaced by 1 first.
    const float spacing = std::isfinite(r.lineSpacing) ? std::clamp(r.lineSpacing, 0.f, 10.f) : 1.f;
    const int lineAdvance = static_cast<int>(std::lround(primary->lineHeight() * spacing));
    // In 26.6 units; 0 means no wrapping. The cap also keeps the multiplication by 64 small.
    const int32_t wrap26 = r.wrapWidth > 0 ? std::min(r.wrapWidth, kMaxImageSide) * 64 : 0;

    std::vector<Paragraph> shaped;
    // Required, not just faster: lines hold pointers to these elements, and a reallocation would
    // leave them dangling.
    shaped.reserve(paragraphs.size());
    std::vector<Line> lines;
    for (const std::u32string& text : paragraphs) {
        shaped.push_back(shape(text, language, chain, true));
        const Paragraph& p = shaped.back();
        out.missing = out.missing || p.missing;
        breakLines(p, text, wrap26, lines);
    }

    int32_t widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    // Rounds up to whole pixels: 641 units need 11 pixels.
    const int boxWidth = (widest + 63) / 64;
    out.ascender = primary->ascender();
    out.lines = static_cast<int>(lines.size());
    out.lineHeight = lineAdvance;
    // The line advance counts only between baselines: ascender 17, descender 5, advance 22 and
    // three lines give 17 + 44 + 5 = 66.
    const int boxHeight = primary->ascender() + (out.lines - 1) * lineAdvance + primary->descender();
    out.minX = 0;
    out.minY = 0;
    out.maxX = boxWidth;
    out.maxY = std::max(boxHeight, 0);
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& l = lines[k];
        // Alignment is relative to the widest line, not to the wrap width. In a box of 10 pixels,
        // a line of 384 units starts at 2 when centred and at 4 when right-aligned.
        int offset = 0;
        if (r.align == HorizontalAlign::Center) offset = roundPixels((boxWidth * 64 - l.width) / 2);
        if (r.align == HorizontalAlign::Right) offset = roundPixels(boxWidth * 64 - l.width);
        const int baseline = primary->ascender() + static_cast<int>(k) * lineAdvance;
        const int32_t lineStart = l.paragraph->penAt[l.begin];
        // Only the last line counts: this is where the pen stands after the text, trailing spaces
        // included.
        if (k + 1 == lines.size()) out.advance = offset + roundPixels(l.advance);
        for (const Paragraph::Glyph& g : l.paragraph->glyphs) {
            // The glyph list covers the whole paragraph, so other lines are filtered out, as are
            // the trailing spaces that lie beyond end.
            if (g.cluster < l.begin || g.cluster >= l.end) continue;
            // The pen to the nearest quarter pixel: whole pixels and a phase.
            constexpr int32_t kStep = 64 / SdlFontFace::kSubpixelPhases;
            const int32_t pen26 = offset * 64 + g.pen - lineStart + g.xOffset;
            // With a step of 16, pen 100 gives 6 steps: whole pixel 1 and phase 2, or 1.5 pixels.
            // floor keeps the phase non-negative left of the origin: -10 gives -1 step, which is
            // pixel -1 and phase 3.
            const int32_t steps = static_cast<int32_t>(std::floor((pen26 + kStep / 2) / double(kStep)));
            const int32_t whole =
                static_cast<int32_t>(std::floor(steps / double(SdlFontFace::kSubpixelPhases)));
            Layout::Placed placed{g.face, g.index, static_cast<int>(whole), baseline - roundPixels(g.yOffset),
                                  static_cast<int>(steps - whole * SdlFontFace::kSubpixelPhases)};
            const SdlFontFace::Glyph& bitmap = g.face->GetGlyph(g.index, placed.phase);
            if (bitmap.width > 0 && bitmap.rows > 0) {
                out.minX = std::min(out.minX, placed.x + bitmap.left);
                // Bitmap tops and y offsets count upwards, while layout y grows downwards, hence
                // the subtractions.
                out.minY = std::min(out.minY, placed.y - bitmap.top);
                out.maxX = std::max(out.maxX, placed.x + bitmap.left + bitmap.width);
                out.maxY = std::max(out.maxY, placed.y - bitmap.top + bitmap.rows);
                out.glyphs.push_back(placed);
            }
        }
    }
    if (boxWidth == 0) {
        // Blank text: nothing to draw, but it still takes its lines' height.
        out.glyphs.clear();
        out.minX = out.maxX = 0;
    }
    // Cuts at the right and bottom edge only; the glyphs stay listed, and draw clips them to the
    // image.
    if (out.maxX - out.minX > kMaxImageSide || out.maxY - out.minY > kMaxImageSide) {
        Log::Warning("FontLibrary - text of {0}x{1} px cut to {2} px: \"{3}\"", out.maxX - out.minX,
                     out.maxY - out.minY, kMaxImageSide, excerpt(r.text));
        out.maxX = std::min(out.maxX, out.minX + kMaxImageSide);
        out.maxY = std::min(out.maxY, out.minY + kMaxImageSide);
    }
    return out;
}

// Blends the placed glyphs into an RGBA image. Blank or fontless text returns without a texture
// but with its line values, so users must check the texture.
std::shared_ptr<const TextImage> SdlFontLibrary::draw(const Layout& l, const TextRequest& r) {
    auto image = std::make_shared<TextImage>();
    image->missingGlyphs = l.missing;
    image->lineCount = l.lines;
    image->lineHeight = l.lineHeight;
    image->advance = l.advance;
    if (l.empty) return image;
    image->width = l.maxX - l.minX;
    image->height = l.maxY - l.minY;
    image->originX = -l.minX;
    image->originY = -l.minY;
    image->baseline = image->originY + l.ascender;
    if (image->width <= 0 || image->height <= 0 || l.glyphs.empty()) return image;

    const int w = image->width, h = image->height;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    // Every pixel is white and only alpha varies, so a tint colours the text and transparent edges
    // carry no dark fringe.
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    for (const Layout::Placed& g : l.glyphs) {
        const SdlFontFace::Glyph& bitmap = g.face->GetGlyph(g.index, g.phase);
        // Subtracting the minimum corner turns layout coordinates into image coordinates.
        const int x0 = g.x + bitmap.left - l.minX, y0 = g.y - bitmap.top - l.minY;
        for (int y = std::max(0, -y0); y < bitmap.rows && y0 + y < h; ++y) {
            const uint8_t* src = bitmap.coverage.data() + static_cast<size_t>(y) * bitmap.width;
            // Points at the alpha byte of the row's first pixel.
            uint8_t* dst = pixels.data() + (static_cast<size_t>(y0 + y) * w) * 4 + 3;
            for (int x = std::max(0, -x0); x < bitmap.width && x0 + x < w; ++x) {
                // Overlapping glyphs (marks, conjunct parts) join as a union of coverage.
                unsigned a = dst[static_cast<size_t>(x0 + x) * 4], c = src[x];
                // a + c - a * c / 255: two half-covered pixels of 128 give 192, and full coverage
                // stays 255, so the byte cannot overflow.
                dst[static_cast<size_t>(x0 + x) * 4] = static_cast<uint8_t>(a + c - (a * c + 127) / 255);
            }
        }
    }
    std::string name = "Text:" + r.text.substr(0, 32);
    image->texture = Texture::FromPixels(w, h, std::move(pixels), std::move(name));
    return image;
}

// Expects that the request is not cached yet, which Render has checked under the same lock.
void SdlFontLibrary::remember(const TextRequest& request, std::shared_ptr<const TextImage> image) {
    size_t bytes = static_cast<size_t>(std::max(image->width, 0)) * std::max(image->height, 0) * 4;
    if (!image->texture) bytes = 0;
    // An image larger than the whole budget would push out all others, so it goes to the caller
    // uncached.
    if (bytes > cacheBudget_) return;
    lru_.push_front({request, std::move(image), bytes});
    cache_[request] = lru_.begin();
    cacheBytes_ += bytes;
    // The newest entry is kept. Bytes and map entry are removed first, because pop_back destroys
    // the request that serves as the key.
    while (lru_.size() > 1 && (cacheBytes_ > cacheBudget_ || lru_.size() > kMaxCachedImages)) {
        cacheBytes_ -= lru_.back().bytes;
        cache_.erase(lru_.back().request);
        lru_.pop_back();
    }
}

// Closes the least recently used faces and empties oversized glyph caches. It invalidates face and
// glyph pointers, so it must come after drawing, never between layout and draw.
void SdlFontLibrary::trim() {
    while (faces_.size() > kMaxOpenFaces) {
        auto oldest = faces_.begin();
        for (auto it = faces_.begin(); it != faces_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        faces_.erase(oldest);
    }
    for (auto& [key, open] : faces_)
        if (open.face) open.face->TrimGlyphs(kMaxGlyphBytesPerFace);
}

std::shared_ptr<const TextImage> SdlFontLibrary::Render(const TextRequest& request) {
    std::lock_guard lock(mutex_);
    auto hit = cache_.find(request);
    if (hit != cache_.end()) {
        // splice moves the node without copying it, so the iterator stored in cache_ stays valid.
        lru_.splice(lru_.begin(), lru_, hit->second);
        return hit->second->image;
    }
    // Callers share ownership, so an image stays alive after it is evicted from the cache.
    std::shared_ptr<const TextImage> image = draw(layout(request), request);
    remember(request, image);
    trim();
    return image;
}

// Runs the same layout as Render, so both agree on the size, but creates no texture and caches no
// image. A cached image answers directly, without counting as a use.
Vector2Int SdlFontLibrary::Measure(const TextRequest& request) {
    std::lock_guard lock(mutex_);
    if (auto hit = cache_.find(request); hit != cache_.end())
        return {hit->second->image->width, hit->second->image->height};
    Layout l = layout(request);
    trim();
    if (l.empty) return {0, 0};
    return {l.maxX - l.minX, l.maxY - l.minY};
}

bool SdlFontLibrary::HasGlyphs(std::string_view utf8, const std::string& language) {
    std::lock_guard lock(mutex_);
    LanguageSetting setting = catalog_->Language(language);
    // Any size would do, since coverage does not depend on it; the default size and the regular
    // weight are used.
    FaceChain chain = faceChain(setting, false, TextRequest{}.pixelSize);
    bool all = true;
    // Once a paragraph lacks a character, the remaining ones are not shaped. Empty text counts as
    // covered.
    for (const std::u32string& text : splitParagraphs(utf8))
        all = all && !shape(text, setting, chain, false).missing;
    trim();
    return all;
}

std::string SdlFontLibrary::FontPath(const std::string& language, bool bold) {
    // Face takes the lock, so none is taken here.
    return Face(language, bold).path;
}

FontFaceInfo SdlFontLibrary::Face(const std::string& language, bool bold) {
    std::lock_guard lock(mutex_);
    return catalog_->Face(catalog_->Language(language).family, bold);
}

// Drops all images and open faces as well, so the next request is drawn with the new fonts.
void SdlFontLibrary::SetFontDirectories(std::vector<std::string> directories) {
    std::lock_guard lock(mutex_);
    resetFonts(exactDirectories_ ? std::move(directories) : SdlFontCatalog::SearchDirectories(directories));
}

void SdlFontLibrary::SetCacheBudget(size_t bytes) {
    std::lock_guard lock(mutex_);
    cacheBudget_ = bytes;
    // Unlike remember, this may evict even the newest image. With a budget of 0, only images
    // without a texture are still cached.
    while (!lru_.empty() && cacheBytes_ > cacheBudget_) {
        cacheBytes_ -= lru_.back().bytes;
        cache_.erase(lru_.back().request);
        lru_.pop_back();
    }
}

FontCacheStats SdlFontLibrary::CacheStats() {
    std::lock_guard lock(mutex_);
    FontCacheStats s;
    s.images = lru_.size();
    s.imageBytes = cacheBytes_;
    for (auto& [key, open] : faces_) {
        // Entries for files that failed to open are not counted.
        if (!open.face) continue;
        ++s.openFaces;
        s.glyphBytes += open.face->glyphBytes();
    }
    return s;
}

// Forgets only the finished images; open faces and their glyphs stay, so drawing the same texts
// again is cheaper than the first time.
void SdlFontLibrary::ClearCache() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    lru_.clear();
    cacheBytes_ = 0;
}

}  // namespace engine
