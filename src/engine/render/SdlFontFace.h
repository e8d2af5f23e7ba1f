#pragma once
// One font face open at one pixel size: the FreeType face, the HarfBuzz font that shapes with
// it, and the glyphs rasterised so far (8-bit coverage, light hinting for crisp small text).
// Glyphs are rasterised at a quarter-pixel horizontal phase, so letters keep the spacing the
// shaper gave them instead of jumping by up to a pixel where their pen positions round.
// Engine-internal: part of the desktop font library.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/FontLibrary.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace engine {

class SdlFontFace {
  public:
    struct Glyph {
        int left = 0, top = 0;  // bitmap offset from the pen: right, and up from the baseline
        int width = 0, rows = 0;
        std::vector<uint8_t> coverage;  // width * rows
    };

    /// Null (with a log line) when the file cannot be opened at that size.
    static std::unique_ptr<SdlFontFace> Open(FT_LibraryRec_* library, const FontFaceInfo& info,
                                             int pixelSize);
    ~SdlFontFace();
    SdlFontFace(const SdlFontFace&) = delete;
    SdlFontFace& operator=(const SdlFontFace&) = delete;

    bool HasCharacter(uint32_t codepoint) const;
    hb_font_t* shaper() const { return hb_; }
    static constexpr int kSubpixelPhases = 4;
    /// Rasterised glyph by glyph index, its outline moved right by phase / kSubpixelPhases of a
    /// pixel (0 <= phase < kSubpixelPhases); references stay valid until TrimGlyphs.
    const Glyph& GetGlyph(uint32_t glyphIndex, int phase = 0);

    // Line metrics in whole pixels.
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }  // positive, below the baseline
    int lineHeight() const { return lineHeight_; }

    size_t glyphBytes() const { return glyphBytes_; }
    /// Forgets the rasterised glyphs when they hold more than `maxBytes`.
    void TrimGlyphs(size_t maxBytes);

  private:
    SdlFontFace() = default;

    FT_FaceRec_* face_ = nullptr;
    hb_font_t* hb_ = nullptr;
    bool embolden_ = false;
    int ascender_ = 0, descender_ = 0, lineHeight_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;  // by glyph index and phase
    size_t glyphBytes_ = 0;
};

}  // namespace engine
