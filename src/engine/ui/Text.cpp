/*
 * Lays out a string in its rect and emits textured quads for it. Populate parses the text, settles
 * the size, then either renders it as one image or, for coloured text that needs no wrapping,
 * hands over to populateRuns. Sizes given to FontLibrary are in pixels and results are divided by
 * the pixel scale to return to canvas units. Parsing and best-fit sizes are cached and checked
 * against their inputs on use. Both drawing paths and textBounds share firstBaseline and lineLeft,
 * so they agree on placement.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/AffineMath.h"
#include "engine/ui/internal/GraphicPaint.h"
#include "engine/ui/internal/RichText.h"
#include "engine/ui/internal/UIMesh.h"

namespace engine {

namespace {
// Anchors count through a 3 by 3 grid row by row from the top left: value 5 is column 2, row 1,
// the middle right.
int column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
int row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}

HorizontalAlign horizontalAlign(TextAnchor a) {
    static const HorizontalAlign kAlign[3] = {HorizontalAlign::Left, HorizontalAlign::Center,
                                              HorizontalAlign::Right};
    return kAlign[column(a)];
}

// Never below 1, so a tiny scale cannot ask for a font of size 0. Size 14 at scale 1.5 gives 21.
int toPixels(int size, float pixelScale) {
    return std::max(1, static_cast<int>(std::lround(size * pixelScale)));
}

/// UV corners of a text image inside its texture (lower-left, upper-right).
void imageUV(const TextImage& img, Vector2& uv0, Vector2& uv1) {
    float tw = static_cast<float>(std::max(1, img.texture->width()));
    float th = static_cast<float>(std::max(1, img.texture->height()));
    // V is flipped because image rows run from the top down: a 100x20 image in a 128x32 texture
    // gets uv0 (0, 0.625) and uv1 (0.78125, 0).
    uv0 = {0.f, static_cast<float>(img.height) / th};
    uv1 = {static_cast<float>(img.width) / tw, 0.f};
}
}  // namespace

Text::Text() : parsed_(std::make_unique<richtext::Parsed>()) {}
Text::~Text() = default;

// Parses again only when the text or the rich flag differs from the stored copies, so direct
// writes to those members are noticed. A later parse overwrites the object behind the returned
// reference.
const richtext::Parsed& Text::parsed() {
    if (!parsedValid_ || parsedSource_ != text || parsedRich_ != supportRichText) {
        parsedSource_ = text;
        parsedRich_ = supportRichText;
        parsedValid_ = true;
        if (supportRichText) {
            *parsed_ = richtext::Parse(text);
        } else {
            *parsed_ = {};
            parsed_->plain = text;
        }
    }
    return *parsed_;
}

float Text::pixelScale() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.f;
}

TextRequest Text::request(const std::string& s, int pixelSize, int wrap) const {
    TextRequest r;
    r.text = s;
    r.language = language;
    r.pixelSize = pixelSize;
    r.wrapWidth = wrap;
    r.align = horizontalAlign(alignment);
    r.lineSpacing = lineSpacing;
    r.bold = bold;
    return r;
}

// 0 means no wrapping, so a wrapped rect yields at least 1 however narrow it is. The small addend
// stops rounding error from losing a pixel: 119.9995 still gives 120.
int Text::wrapPixels(const Rect& r, float ps) const {
    if (horizontalOverflow != HorizontalWrapMode::Wrap) return 0;
    return std::max(1, static_cast<int>(std::floor(r.width * ps + 1e-3f)));
}

bool Text::fits(int size, const Rect& r, float ps) {
    const std::string& plain = parsed().plain;
    const int px = toPixels(size, ps), wrap = wrapPixels(r, ps);
    FontLibrary& fonts = FontLibrary::Get();
    Vector2Int m = fonts.Measure(request(plain, px, wrap));
    // Half a pixel of tolerance absorbs fractional rect sizes.
    if (m.x > r.width * ps + 0.5f || m.y > r.height * ps + 0.5f) return false;
    // A size at which a word only fits cut in two does not fit: shrink instead ("Informatione/n").
    if (wrap == 0 || !SpacesSeparateWords(language)) return true;
    for (size_t start = 0; start < plain.size();) {
        size_t end = plain.find_first_of(" \n", start);
        if (end == std::string::npos) end = plain.size();
        // Each word is measured unwrapped; one wider than the wrap width would have to be split.
        if (end > start && fonts.Measure(request(plain.substr(start, end - start), px, 0)).x > wrap)
            return false;
        start = end + 1;
    }
    return true;
}

// Languages written without spaces skip the word test in fits(), which would take a whole sentence
// for one word and shrink it needlessly. Chinese matches by prefix, so "zh-Hant" counts too.
bool Text::SpacesSeparateWords(std::string_view language) {
    return !(language == "ja" || language.starts_with("zh") || language == "th");
}

// Finds the largest size that fits, by binary search, which relies on smaller sizes fitting
// whenever a larger one does. The result is kept with its key because each probe measures text.
int Text::bestFitSize(const Rect& r, float ps) {
    FitKey key{text,
               language,
               r.width,
               r.height,
               ps,
               lineSpacing,
               resizeTextMinSize,
               resizeTextMaxSize,
               bold,
               horizontalOverflow == HorizontalWrapMode::Wrap};
    if (fitSize_ >= 0 && key == fitKey_) return fitSize_;
    // Tolerates swapped or non-positive limits: min 20 and max 10 give lo = hi = 10.
    int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
    int hi = std::max(lo, resizeTextMaxSize);
    int best = lo;
    if (fits(hi, r, ps)) {
        best = hi;
    } else {
        // Largest fitting size in [lo, hi); lo stands when nothing fits.
        int a = lo, b = hi - 1;
        // For 10..40 with 40 too big, the first probe is (10 + 39) / 2 = 24; if it fits, the
        // search goes on in 25..39, otherwise in 10..23.
        while (a <= b) {
            int mid = (a + b) / 2;
            if (fits(mid, r, ps)) {
                best = mid;
                a = mid + 1;
            } else {
                b = mid - 1;
            }
        }
    }
    fitKey_ = std::move(key);
    fitSize_ = best;
    return best;
}

int Text::resolvedFontSize() {
    if (!resizeTextForBestFit) return fontSize;
    RectTransform* rt = rectTransform();
    if (!rt || parsed().plain.empty()) return resizeTextMaxSize;
    return bestFitSize(rt->rect(), pixelScale());
}

// Measured without wrapping at fontSize; best fit is not considered.
float Text::preferredWidth() {
    float ps = pixelScale();
    if (parsed().plain.empty()) return 0.f;
    return FontLibrary::Get().Measure(request(parsed().plain, toPixels(fontSize, ps), 0)).x / ps;
}

// Wraps at the rect's current width, so the width must be settled before this is asked.
float Text::preferredHeight() {
    RectTransform* rt = rectTransform();
    float ps = pixelScale();
    if (!rt || parsed().plain.empty()) return 0.f;
    return FontLibrary::Get()
               .Measure(request(parsed().plain, toPixels(fontSize, ps), wrapPixels(rt->rect(), ps)))
               .y /
           ps;
}

// Y grows upward and later lines lie lower, so the first baseline is raised by the span of the
// lines below it. With 3 lines, advance 20 and em 10, the middle row gives center - 3.6 + 20,
// which puts the second baseline at center - 3.6.
float Text::firstBaseline(const Rect& r, int lines, float advance, float em, float ascent) const {
    constexpr float kMiddleAboveBaseline = 0.36f;  // ems
    constexpr float kBottomMargin = 0.3f;          // ems below the last baseline
    float span = advance * static_cast<float>(std::max(0, lines - 1));
    switch (row(alignment)) {
        case 0:
            return r.yMax() - ascent;
        case 1:
            return r.center().y - kMiddleAboveBaseline * em + span * 0.5f;
        default:
            return r.yMin() + kBottomMargin * em + span;
    }
}

float Text::lineLeft(const Rect& r, float width) const {
    switch (column(alignment)) {
        case 0:
            return r.xMin();
        case 1:
            return r.center().x - width * 0.5f;
        default:
            return r.xMax() - width;
    }
}

// Moves the corner onto a whole target pixel so glyph texels line up with the screen. At scale 2,
// a target x of 10.6 rounds to 11 and the local x grows by 0.4 / 2 = 0.2. Rotated or nearly zero
// scales are returned unchanged, the latter because of the division.
Vector2 Text::snap(Vector2 topLeft, const GraphicPaint& paint) const {
    const auto& m = paint.localToTarget;
    if (!uimath::IsAxisAligned(m) || std::fabs(m.a) < 1e-6f || std::fabs(m.d) < 1e-6f) return topLeft;
    Vector2 t = m.Apply(topLeft);
    return {topLeft.x + (std::round(t.x) - t.x) / m.a, topLeft.y + (std::round(t.y) - t.y) / m.d};
}

void Text::Populate(UIMesh& mesh, const GraphicPaint& paint) {
    // images_ shares ownership of the images whose raw texture pointers go into the mesh, so it is
    // refilled together with the mesh.
    images_.clear();
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    const richtext::Parsed& p = parsed();
    float ps = paint.pixelScale > 1e-6f ? paint.pixelScale : 1.f;
    int size = resizeTextForBestFit && !p.plain.empty() ? bestFitSize(r, ps) : fontSize;
    int px = toPixels(size, ps);
    // Taken from the rounded pixel size, so it matches the glyphs drawn: size 13 at scale 1.25
    // renders at 16 px, an em of 12.8.
    float em = static_cast<float>(px) / ps;
    if (p.plain.empty()) return;
    int wrap = wrapPixels(r, ps);
    FontLibrary& fonts = FontLibrary::Get();
    // populateRuns cannot wrap, so run colours apply only if the unwrapped text fits; otherwise
    // the plain text is drawn as one image without them.
    if (p.anyColor && (wrap == 0 || fonts.Measure(request(p.plain, px, 0)).x <= wrap)) {
        populateRuns(mesh, paint, r, px);
        return;
    }
    auto img = fonts.Render(request(p.plain, px, wrap));
    if (!img || !img->texture) return;
    images_.push_back(img);
    Vector2 tl = snap(placeImage(*img, r, ps, em), paint);
    Vector2 sz{img->width / ps, img->height / ps};
    Vector2 uv0, uv1;
    imageUV(*img, uv0, uv1);
    mesh.BeginBatch(img->texture.get());
    mesh.AddQuad({tl.x, tl.y - sz.y}, {tl.x + sz.x, tl.y}, uv0, uv1);
}

// Returns the image's top-left corner. img.baseline counts down from the image top and originY
// marks the layout box's top: with baseline 30, originY 4 and scale 2, the ascent is 13, and a
// top-aligned image starts 2 units above the rect.
Vector2 Text::placeImage(const TextImage& img, const Rect& r, float ps, float em) const {
    float lineAdvance = static_cast<float>(img.lineHeight) / ps;
    float ascent = static_cast<float>(img.baseline - img.originY) / ps;
    float baseline = firstBaseline(r, std::max(1, img.lineCount), lineAdvance, em, ascent);
    // The layout box starts originX pixels into the image (ink may overhang to its left).
    float boxWidth = static_cast<float>(img.width - img.originX) / ps;
    return {lineLeft(r, boxWidth) - static_cast<float>(img.originX) / ps,
            baseline + static_cast<float>(img.baseline) / ps};
}

// A zero-width box one em tall at the place where the first line would stand, with 0.8 em assumed
// as the ascent since no image supplies one.
Rect Text::emptyBounds(const Rect& r, float em) const {
    float baseline = firstBaseline(r, 1, 0.f, em, 0.8f * em);
    return {lineLeft(r, 0.f), baseline - 0.25f * em, 0.f, em};
}

// Follows Populate's placement but uses the canvas scale and skips snapping, so it can differ from
// the drawn quad by a fraction of a pixel.
Rect Text::textBounds() {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    float ps = pixelScale();
    const std::string& plain = parsed().plain;
    int px = toPixels(resizeTextForBestFit && !plain.empty() ? bestFitSize(r, ps) : fontSize, ps);
    float em = static_cast<float>(px) / ps;
    if (plain.empty()) return emptyBounds(r, em);
    auto img = FontLibrary::Get().Render(request(plain, px, wrapPixels(r, ps)));
    if (!img || img->width <= 0) return emptyBounds(r, em);
    Vector2 tl = placeImage(*img, r, ps, em);
    return {tl.x, tl.y - img->height / ps, img->width / ps, img->height / ps};
}

// Coloured runs: each run is rendered on its own and laid side by side on a shared baseline,
// line by line.
void Text::populateRuns(UIMesh& mesh, const GraphicPaint& paint, const Rect& r, int px) {
    FontLibrary& fonts = FontLibrary::Get();
    float ps = paint.pixelScale > 1e-6f ? paint.pixelScale : 1.f;
    struct Piece {
        std::shared_ptr<const TextImage> img;
        int x;  // pen position on the line, pixels
        const richtext::Run* run;
    };
    const auto& lines = parsed().lines;
    // Two passes are needed: alignment depends on the full width of a line, known only after all
    // its runs are rendered.
    std::vector<std::vector<Piece>> pieces(lines.size());
    std::vector<int> widths(lines.size(), 0);
    TextRequest runRequest = request("Ag", px, 0);
    runRequest.align = HorizontalAlign::Left;
    auto metrics = fonts.Render(runRequest);  // line height and ascent of the language's font
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const richtext::Run& run : lines[i].runs) {
            if (run.text.empty()) continue;
            runRequest.text = run.text;
            auto img = fonts.Render(runRequest);
            if (!img) continue;
            if (img->texture) pieces[i].push_back({img, widths[i], &run});
            widths[i] += img->advance;
        }
    }
    float em = static_cast<float>(px) / ps;
    float advance = static_cast<float>(metrics->lineHeight) / ps;
    float ascent = static_cast<float>(metrics->baseline - metrics->originY) / ps;
    float first = firstBaseline(r, static_cast<int>(lines.size()), advance, em, ascent);
    for (size_t i = 0; i < lines.size(); ++i) {
        float baseline = first - advance * static_cast<float>(i);
        float left = lineLeft(r, static_cast<float>(widths[i]) / ps);
        for (const Piece& pc : pieces[i]) {
            images_.push_back(pc.img);
            // A run's colour replaces the component's RGB, but the component's alpha still
            // multiplies in, so fading the text fades coloured runs too.
            Color c = pc.run->colored ? Color{pc.run->color.r, pc.run->color.g, pc.run->color.b,
                                              pc.run->color.a * color.a}
                                      : color;
            // Subtracting originX puts the layout origin on the pen position, with any overhanging
            // ink to its left.
            Vector2 tl = snap({left + static_cast<float>(pc.x - pc.img->originX) / ps,
                               baseline + static_cast<float>(pc.img->baseline) / ps},
                              paint);
            Vector2 sz{pc.img->width / ps, pc.img->height / ps};
            Vector2 uv0, uv1;
            imageUV(*pc.img, uv0, uv1);
            // Each image brings its own texture, hence a batch for each piece.
            mesh.BeginBatch(pc.img->texture.get());
            mesh.AddQuad({tl.x, tl.y - sz.y}, {tl.x + sz.x, tl.y}, uv0, uv1, c);
        }
    }
}

}  // namespace engine
