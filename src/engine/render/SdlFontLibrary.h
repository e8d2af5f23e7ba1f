#pragma once
// The desktop font library: FreeType faces shaped with HarfBuzz, ICU line breaking, Noto fonts
// found by SdlFontCatalog. Thread-safe (one lock); FontLibrary::Get() is one shared instance,
// tests may build their own with chosen font folders.
//
// A request is laid out paragraph by paragraph: each grapheme cluster takes the first font of
// the language's fallback order that has all its characters, runs of one font and script are
// shaped together, lines break at the last opportunity that fits (or, for a word longer than
// the line, at the last cluster that fits), and glyphs are placed at whole pixels.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/render/SdlFontCatalog.h"
#include "engine/render/SdlFontSegmenter.h"

struct FT_LibraryRec_;

namespace engine {

class SdlFontFace;

class SdlFontLibrary final : public FontLibrary {
  public:
    /// Searches BRICKVOLLEY_FONT_DIR, then `extraDirectories`, then the system's font folders.
    explicit SdlFontLibrary(std::vector<std::string> extraDirectories = {});
    /// Searches exactly `directories` (tests of missing fonts).
    static std::unique_ptr<SdlFontLibrary> WithOnlyDirectories(std::vector<std::string> directories);
    ~SdlFontLibrary() override;
    SdlFontLibrary(const SdlFontLibrary&) = delete;
    SdlFontLibrary& operator=(const SdlFontLibrary&) = delete;

    std::shared_ptr<const TextImage> Render(const TextRequest& request) override;
    Vector2Int Measure(const TextRequest& request) override;
    bool HasGlyphs(std::string_view utf8, const std::string& language) override;
    std::string FontPath(const std::string& language, bool bold = false) override;
    FontFaceInfo Face(const std::string& language, bool bold = false) override;
    void SetFontDirectories(std::vector<std::string> directories) override;
    void SetCacheBudget(size_t bytes) override;
    FontCacheStats CacheStats() override;
    void ClearCache() override;

    /// Longest side of a text image; longer text is cut (with a log line).
    static constexpr int kMaxImageSide = 4096;

  private:
    struct Layout;
    struct Paragraph;
    struct Line;
    struct RequestHash {
        size_t operator()(const TextRequest& r) const;
    };
    struct CacheEntry {
        TextRequest request;
        std::shared_ptr<const TextImage> image;
        size_t bytes = 0;
    };
    struct OpenFace {
        std::unique_ptr<SdlFontFace> face;
        uint64_t lastUse = 0;
    };

    SdlFontLibrary(std::vector<std::string> directories, bool exact);
    void resetFonts(std::vector<std::string> directories);
    /// The faces a language falls back through at one size and weight, each opened when a text
    /// first needs it: most texts need only the first, and a fallback opened at every size a
    /// best-fit label tries would push the faces in use out of the open-face limit. Valid for
    /// one call of the library (under its lock).
    class FaceChain {
      public:
        FaceChain(SdlFontLibrary& library, std::vector<FontFaceInfo> faces, int pixelSize)
            : library_(library), faces_(std::move(faces)), pixelSize_(pixelSize) {}
        size_t size() const { return faces_.size(); }
        /// Face k, opened now if needed; null when its font cannot be opened.
        SdlFontFace* at(size_t k);
        /// The first face that opens; null when none does.
        SdlFontFace* primary();

      private:
        SdlFontLibrary& library_;
        std::vector<FontFaceInfo> faces_;
        std::vector<SdlFontFace*> opened_;
        size_t tried_ = 0;
        int pixelSize_;
    };

    SdlFontFace* openFace(const FontFaceInfo& info, int pixelSize);
    FaceChain faceChain(const LanguageSetting& language, bool bold, int pixelSize);
    Paragraph shape(const std::u32string& text, const LanguageSetting& language, FaceChain& chain,
                    bool shapeGlyphs);
    static void breakLines(const Paragraph& paragraph, const std::u32string& text, int32_t wrap26,
                           std::vector<Line>& lines);
    Layout layout(const TextRequest& request);
    std::shared_ptr<const TextImage> draw(const Layout& layout, const TextRequest& request);
    void remember(const TextRequest& request, std::shared_ptr<const TextImage> image);
    void trim();

    std::mutex mutex_;
    FT_LibraryRec_* ft_ = nullptr;
    std::unique_ptr<SdlFontCatalog> catalog_;
    bool exactDirectories_ = false;
    SdlFontSegmenter segmenter_;
    std::unordered_map<std::string, OpenFace> faces_;  // by file, face index, size, boldness
    uint64_t useClock_ = 0;

    std::list<CacheEntry> lru_;  // most recent first
    std::unordered_map<TextRequest, std::list<CacheEntry>::iterator, RequestHash> cache_;
    size_t cacheBytes_ = 0;
    size_t cacheBudget_ = 32u << 20;
};

}  // namespace engine
