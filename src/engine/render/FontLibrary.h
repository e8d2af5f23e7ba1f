#pragma once
// Text to pixels. Shapes with HarfBuzz through SDL_ttf, with a Noto font per language family
// (Latin/Cyrillic/Vietnamese, Korean, Japanese, simplified and traditional Chinese, Devanagari,
// Thai). Rendered strings are cached by request, so a frame of unchanged text costs a lookup.
// Languages are the game's codes: "ko", "en", "ja", "zh-Hans", "zh-Hant", "ru", "fr", "de",
// "es", "pt", "it", "tr", "hi", "th", "id", "vi".

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };

struct TextRequest {
    std::string text;             // UTF-8; '\n' breaks lines
    std::string language = "en";  // picks the font family
    int pixelSize = 32;
    int wrapWidth = 0;  // pixels; 0 = no wrapping
    HorizontalAlign align = HorizontalAlign::Left;
    float lineSpacing = 1.f;
    bool bold = false;

    bool operator==(const TextRequest&) const = default;
};

struct TextImage {
    /// White glyphs with coverage in alpha; tint with the vertex colour. Null for empty text.
    std::shared_ptr<Texture> texture;
    int width = 0, height = 0;
    /// Distance from the top of the image to the first line's baseline, in pixels.
    int baseline = 0;
    /// Some character had no glyph in the chosen font (drawn as a box).
    bool missingGlyphs = false;
};

class FontLibrary {
public:
    static FontLibrary& Get();
    virtual ~FontLibrary() = default;

    /// Renders (or returns the cached image of) a request; never null.
    virtual std::shared_ptr<const TextImage> Render(const TextRequest& request) = 0;
    /// Size the request would render to, without keeping an image.
    virtual Vector2Int Measure(const TextRequest& request) = 0;
    /// Every character of `utf8` has a glyph in the font chosen for `language`.
    virtual bool HasGlyphs(std::string_view utf8, const std::string& language) = 0;
    /// Path of the font file used for `language` (empty when none was found).
    virtual std::string FontPath(const std::string& language, bool bold = false) = 0;
    /// Drops every cached image.
    virtual void ClearCache() = 0;
};

}  // namespace engine
