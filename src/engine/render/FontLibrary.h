#pragma once
// Text to pixels. HarfBuzz shapes each run (Thai marks, Devanagari conjuncts, Vietnamese stacked
// accents), FreeType rasterises, ICU finds clusters and line breaks (Thai by dictionary, CJK
// with the usual no-break-before-closing-punctuation rules, Korean between words). A Noto font
// per language family (Latin/Cyrillic/Vietnamese, Korean, Japanese, simplified and traditional
// Chinese, Devanagari, Thai); a character missing from the language's font comes from the other
// families (Thai text takes its digits from the Latin font). Rendered strings are cached by
// request, so a frame of unchanged text costs a lookup.
// Languages are the game's codes: "ko", "en", "ja", "zh-Hans", "zh-Hant", "ru", "fr", "de",
// "es", "pt", "it", "tr", "hi", "th", "id", "vi" ("zhs"/"zht" and region tags such as "pt-BR"
// are understood too; anything else uses the Latin font).
// Fonts are looked up in BRICKVOLLEY_FONT_DIR (':'-separated), the folders given to
// SetFontDirectories, then the system's font folders. No window is needed.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };

struct TextRequest {
    std::string text;                               // UTF-8; '\n' breaks lines
    std::string language = "en";                    // picks the font family
    int pixelSize = 32;                             // em size in pixels (1..512)
    int wrapWidth = 0;                              // pixels; 0 = no wrapping
    HorizontalAlign align = HorizontalAlign::Left;  // of the lines against each other
    float lineSpacing = 1.f;                        // multiple of the font's line height, between baselines
    bool bold = false;

    bool operator==(const TextRequest&) const = default;
};

struct TextImage {
    /// White glyphs with coverage in alpha; tint with the vertex colour. Null when nothing is
    /// drawn (empty or blank text).
    std::shared_ptr<Texture> texture;
    /// Image size in pixels. The layout box is as wide as the widest line and as tall as the
    /// lines; ink reaching outside it (a stacked accent, a hanging tail) grows the image
    /// instead of being cut, so place the image by `originX/originY` or `baseline`.
    int width = 0, height = 0;
    /// Distance from the top of the image to the first line's baseline, in pixels.
    int baseline = 0;
    /// Top-left corner of the layout box inside the image, in pixels (usually 0 or a few).
    int originX = 0, originY = 0;
    /// Lines after wrapping (0 for empty text).
    int lineCount = 0;
    /// Distance between baselines, in pixels (the font's line height times the line spacing).
    int lineHeight = 0;
    /// Where text appended to the last line would begin, in pixels from the layout box's left
    /// edge; unlike the width it counts trailing spaces, so runs can be laid side by side.
    int advance = 0;
    /// Some character had no glyph in any font (drawn as a box).
    bool missingGlyphs = false;
};

/// The font file (and face inside a collection) that serves a language.
struct FontFaceInfo {
    std::string path;            // empty when no font was found
    int faceIndex = 0;           // face inside a .ttc collection
    std::string family;          // family name read from the font
    bool syntheticBold = false;  // no bold file: the regular face is emboldened
};

struct FontCacheStats {
    size_t images = 0;      // cached rendered strings
    size_t imageBytes = 0;  // their pixels
    size_t openFaces = 0;   // fonts open at some size
    size_t glyphBytes = 0;  // rasterised glyphs kept by the open fonts
};

class FontLibrary {
  public:
    static FontLibrary& Get();
    virtual ~FontLibrary() = default;

    /// Renders (or returns the cached image of) a request; never null. Identical requests
    /// return the same image while it stays in the cache.
    virtual std::shared_ptr<const TextImage> Render(const TextRequest& request) = 0;
    /// Size the request would render to (the image's width and height), without keeping an image.
    virtual Vector2Int Measure(const TextRequest& request) = 0;
    /// Every character of `utf8` has a glyph in the fonts chosen for `language` (its own font,
    /// then the other families, as Render uses them). Line breaks and invisible format
    /// characters are not counted.
    virtual bool HasGlyphs(std::string_view utf8, const std::string& language) = 0;
    /// Path of the font file used for `language` (empty when none was found).
    virtual std::string FontPath(const std::string& language, bool bold = false) = 0;
    /// The face used for `language`: file, face index and family name.
    virtual FontFaceInfo Face(const std::string& language, bool bold = false) = 0;
    /// Folders searched before the system's (a setting); closes open fonts and drops the cache.
    virtual void SetFontDirectories(std::vector<std::string> directories) = 0;
    /// Upper bound for the pixels of cached images (default 32 MiB); least recently used go first.
    virtual void SetCacheBudget(size_t bytes) = 0;
    virtual FontCacheStats CacheStats() = 0;
    /// Drops every cached image.
    virtual void ClearCache() = 0;
};

}  // namespace engine
