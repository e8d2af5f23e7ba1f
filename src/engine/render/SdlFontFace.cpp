/*
 * Opens a font face at a fixed pixel size, reports its line metrics and turns glyph indices into
 * coverage bitmaps. Open is the way to obtain an object: it sets the size before it creates the
 * HarfBuzz font, because shaping takes its scale from the face. Shaping and rasterising then share
 * that FreeType face. GetGlyph fills a cache that grows until TrimGlyphs empties it.
 */
#include "engine/render/SdlFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<SdlFontFace> SdlFontFace::Open(FT_LibraryRec_* library, const FontFaceInfo& info,
                                               int pixelSize) {
    if (info.path.empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, info.path.c_str(), info.faceIndex, &face) != 0) {
        Log::Error("FontLibrary - cannot open {0} (face {1})", info.path, info.faceIndex);
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        Log::Error("FontLibrary - {0} cannot be set at {1} px", info.path, pixelSize);
        FT_Done_Face(face);
        return nullptr;
    }
    std::unique_ptr<SdlFontFace> f(new SdlFontFace());
    f->face_ = face;
    // Shaping positions come unhinted (fractional advances); glyph images are hinted lightly
    // at their rounded pen positions.
    f->hb_ = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(f->hb_, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING);
    f->embolden_ = info.syntheticBold;
    const FT_Size_Metrics& m = face->size->metrics;
    // FreeType metrics are in 1/64 pixel, with the descender negative below the baseline: 1088 and
    // -320 become 17 and 5.
    f->ascender_ = static_cast<int>(std::lround(m.ascender / 64.0));
    f->descender_ = static_cast<int>(std::lround(-m.descender / 64.0));
    f->lineHeight_ = static_cast<int>(std::lround(m.height / 64.0));
    // Keeps adjacent lines from overlapping: a height of 21 with 17 + 5 is raised to 22.
    if (f->lineHeight_ < f->ascender_ + f->descender_) f->lineHeight_ = f->ascender_ + f->descender_;
    return f;
}

SdlFontFace::~SdlFontFace() {
    if (hb_) hb_font_destroy(hb_);  // drops its reference to the face
    if (face_) FT_Done_Face(face_);
}

bool SdlFontFace::HasCharacter(uint32_t codepoint) const {
    // Index 0 is the font's missing-glyph entry.
    return FT_Get_Char_Index(face_, codepoint) != 0;
}

const SdlFontFace::Glyph& SdlFontFace::GetGlyph(uint32_t glyphIndex, int phase) {
    phase = std::clamp(phase, 0, kSubpixelPhases - 1);
    // The low 8 bits hold the phase: glyph 5 at phase 3 has key 1283.
    const uint64_t key = (static_cast<uint64_t>(glyphIndex) << 8) | static_cast<uint64_t>(phase);
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;
    // The entry exists before loading, so a glyph that fails stays cached as an empty bitmap and
    // is not tried again. References into an unordered_map survive later insertions, which callers
    // depend on.
    Glyph& g = glyphs_[key];
    if (FT_Load_Glyph(face_, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return g;
    FT_GlyphSlot slot = face_->glyph;
    if (embolden_) FT_GlyphSlot_Embolden(slot);
    // Light hinting leaves horizontal outlines alone, so a shifted outline is the same letter.
    if (phase != 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Translate(&slot->outline, phase * 64 / kSubpixelPhases, 0);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int y = 0; y < g.rows; ++y) {
        // Source rows are pitch bytes apart, which may include padding; the copy is packed to
        // exactly width bytes.
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* dst = g.coverage.data() + static_cast<size_t>(y) * g.width;
        for (int x = 0; x < g.width; ++x) {
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.num_grays > 1 && bm.num_grays != 256) {
                // Stretches fewer grey levels to 0..255: with 16 levels, 8 becomes 136 and 15
                // becomes 255.
                dst[x] = static_cast<uint8_t>(src[x] * 255 / (bm.num_grays - 1));
            } else {
                dst[x] = src[x];
            }
        }
    }
    glyphBytes_ += g.coverage.size() + sizeof(Glyph);
    return g;
}

// All or nothing: every reference handed out by GetGlyph dies here, so no text may be half drawn.
void SdlFontFace::TrimGlyphs(size_t maxBytes) {
    if (glyphBytes_ <= maxBytes) return;
    glyphs_.clear();
    glyphBytes_ = 0;
}

}  // namespace engine
