#pragma once
// A label. The text is shaped and rasterised by the FontLibrary (one font per language family)
// at the canvas's pixel scale, so it stays crisp at any screen size; images are cached there,
// so unchanged text costs a lookup per frame.
//
// fontSize is in canvas units. With resizeTextForBestFit the largest size between
// resizeTextMinSize and resizeTextMaxSize that fits the rect (with every word whole) is used. Text wraps at
// the rect's width unless horizontalOverflow is Overflow; lines that do not fit vertically still draw. With
// supportRichText, <color=#RRGGBB> ... </color> colours parts of unwrapped text (wrapped text draws in one
// colour); <b>, <i> and <size=n> tags are removed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace richtext {
struct Parsed;
}

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public Graphic {
  public:
    Text();
    ~Text() override;

    std::string text;
    /// The game's language code; picks the font family ("en", "ko", "th", "hi", ...).
    std::string language = "en";
    int fontSize = 28;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool supportRichText = true;

    /// Whether `language` (a FontLibrary code) puts spaces between words. Best fit never picks
    /// a size at which a word of such a language is cut across lines when a smaller size keeps
    /// it whole; Japanese, Chinese and Thai lines break between any syllables or words.
    static bool SpacesSeparateWords(std::string_view language);

    /// The size drawn with (best fit resolved against the current rect), canvas units.
    int resolvedFontSize();
    /// Width of the text on one line (only explicit breaks), canvas units.
    float preferredWidth();
    /// Height of the text wrapped to the rect's width, canvas units.
    float preferredHeight();
    /// Where the text draws in local rect space (the image of its glyphs; for empty text a
    /// zero-width line where text would start). Computed now, at the canvas's scale.
    Rect textBounds();

  protected:
    void Populate(UIMesh& mesh, const GraphicPaint& paint) override;

  private:
    const richtext::Parsed& parsed();
    float pixelScale() const;
    TextRequest request(const std::string& s, int pixelSize, int wrapPixels) const;
    int bestFitSize(const Rect& r, float pixelScale);
    bool fits(int size, const Rect& r, float pixelScale);
    int wrapPixels(const Rect& r, float pixelScale) const;
    /// The first line's baseline (local y, up) for `lines` lines `advance` apart: the top
    /// alignments hang the first line's ascent from the top, the middle ones centre the lines'
    /// visual middle (about half the capital height above the baseline, the same for every
    /// script), the bottom ones keep the last baseline a little above the bottom.
    float firstBaseline(const Rect& r, int lines, float advance, float em, float ascent) const;
    /// Left edge of a line `width` wide.
    float lineLeft(const Rect& r, float width) const;
    /// Top-left (local units) of a one-colour text image placed in `r` by the alignment.
    Vector2 placeImage(const TextImage& img, const Rect& r, float pixelScale, float em) const;
    /// The line where empty text would stand.
    Rect emptyBounds(const Rect& r, float em) const;
    /// Moves `topLeft` (local units) onto whole target pixels.
    Vector2 snap(Vector2 topLeft, const GraphicPaint& paint) const;
    void populateRuns(UIMesh& mesh, const GraphicPaint& paint, const Rect& r, int pixelSize);

    // Parse cache.
    std::string parsedSource_;
    bool parsedRich_ = false;
    bool parsedValid_ = false;
    std::unique_ptr<richtext::Parsed> parsed_;
    // Best-fit cache.
    struct FitKey {
        std::string text, language;
        float width = 0.f, height = 0.f, pixelScale = 0.f, lineSpacing = 0.f;
        int minSize = 0, maxSize = 0;
        bool bold = false, wrap = false;
        bool operator==(const FitKey&) const = default;
    };
    FitKey fitKey_;
    int fitSize_ = -1;
    // Images drawn this frame (the textures must outlive the draw call).
    std::vector<std::shared_ptr<const TextImage>> images_;
};

}  // namespace engine
