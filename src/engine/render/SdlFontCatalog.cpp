/*
 * Maps a language code to its font family and shaping settings, and a family and weight to a font
 * file and face index. Face answers from a table filled on demand: the first request for a slot
 * runs resolve, which looks up candidate file names, and the first such lookup scans the folders.
 * resolve may call Face again for the regular weight or for Latin, so fallbacks pass through the
 * same table. Neither the scan nor a filled slot is ever repeated, so a change of folders needs a
 * new object.
 */
#include "engine/render/SdlFontCatalog.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

/// A file that may hold a family: `stem` + "Regular" or "Bold" + `extension`; `face` names the
/// face to take from a collection (nullptr: the file's first face).
struct Candidate {
    // Null in the unused tail of a family's array, which is where resolve stops.
    const char* stem;
    const char* extension;
    const char* face;
};

// One row per FontFamily value, in the enum's order, because resolve indexes the table by that
// value; name appears only in log lines.
struct FamilyFiles {
    const char* name;
    std::array<Candidate, 4> files;
};

// Debian's fonts-noto-core / fonts-noto-cjk names first, then the per-region files other
// packagings use.
const std::array<FamilyFiles, static_cast<size_t>(FontFamily::Count)> kFamilies = {{
    {"Latin", {{{"NotoSans-", ".ttf", nullptr}, {"NotoSans-", ".otf", nullptr}}}},
    {"Korean",
     {{{"NotoSansCJK-", ".ttc", "Noto Sans CJK KR"},
       {"NotoSansCJKkr-", ".otf", nullptr},
       {"NotoSansKR-", ".otf", nullptr},
       {"NotoSansKR-", ".ttf", nullptr}}}},
    {"Japanese",
     {{{"NotoSansCJK-", ".ttc", "Noto Sans CJK JP"},
       {"NotoSansCJKjp-", ".otf", nullptr},
       {"NotoSansJP-", ".otf", nullptr},
       {"NotoSansJP-", ".ttf", nullptr}}}},
    {"Simplified Chinese",
     {{{"NotoSansCJK-", ".ttc", "Noto Sans CJK SC"},
       {"NotoSansCJKsc-", ".otf", nullptr},
       {"NotoSansSC-", ".otf", nullptr},
       {"NotoSansSC-", ".ttf", nullptr}}}},
    {"Traditional Chinese",
     {{{"NotoSansCJK-", ".ttc", "Noto Sans CJK TC"},
       {"NotoSansCJKtc-", ".otf", nullptr},
       {"NotoSansTC-", ".otf", nullptr},
       {"NotoSansTC-", ".ttf", nullptr}}}},
    {"Devanagari", {{{"NotoSansDevanagari-", ".ttf", nullptr}, {"NotoSansDevanagari-", ".otf", nullptr}}}},
    {"Thai",
     {{{"NotoSansThai-", ".ttf", nullptr},
       {"NotoSansThai-", ".otf", nullptr},
       {"NotoLoopedThai-", ".ttf", nullptr}}}},
}};

// For example "NotoSansKR-" and ".otf" give "NotoSansKR-Bold.otf" when bold.
std::string fileName(const Candidate& c, bool bold) {
    return std::string(c.stem) + (bold ? "Bold" : "Regular") + c.extension;
}

struct LanguageRow {
    const char* code;  // lower case
    LanguageSetting setting;
};

// Language dereferences the lookups of "en", "id", "zh-hans" and "zh-hant" without a null check,
// so those four rows must stay.
const LanguageRow kLanguages[] = {
    {"ko", {FontFamily::Korean, HB_SCRIPT_HANGUL, "ko", "ko", true}},
    {"en", {FontFamily::Latin, HB_SCRIPT_LATIN, "en", "en", false}},
    {"ja", {FontFamily::Japanese, HB_SCRIPT_HAN, "ja", "ja", false}},
    {"zh-hans", {FontFamily::SimplifiedChinese, HB_SCRIPT_HAN, "zh-Hans", "zh_Hans", false}},
    {"zh-hant", {FontFamily::TraditionalChinese, HB_SCRIPT_HAN, "zh-Hant", "zh_Hant", false}},
    {"ru", {FontFamily::Latin, HB_SCRIPT_CYRILLIC, "ru", "ru", false}},
    {"fr", {FontFamily::Latin, HB_SCRIPT_LATIN, "fr", "fr", false}},
    {"de", {FontFamily::Latin, HB_SCRIPT_LATIN, "de", "de", false}},
    {"es", {FontFamily::Latin, HB_SCRIPT_LATIN, "es", "es", false}},
    {"pt", {FontFamily::Latin, HB_SCRIPT_LATIN, "pt", "pt", false}},
    {"it", {FontFamily::Latin, HB_SCRIPT_LATIN, "it", "it", false}},
    {"tr", {FontFamily::Latin, HB_SCRIPT_LATIN, "tr", "tr", false}},
    {"hi", {FontFamily::Devanagari, HB_SCRIPT_DEVANAGARI, "hi", "hi", false}},
    {"th", {FontFamily::Thai, HB_SCRIPT_THAI, "th", "th", false}},
    {"id", {FontFamily::Latin, HB_SCRIPT_LATIN, "id", "id", false}},
    {"vi", {FontFamily::Latin, HB_SCRIPT_LATIN, "vi", "vi", false}},
};

// Exact match only: the caller lowers the case and turns '_' into '-' first.
const LanguageSetting* findLanguage(const std::string& code) {
    for (const auto& row : kLanguages)
        if (code == row.code) return &row.setting;
    return nullptr;
}

// Compares the extension without regard to case, so "A.TTF" counts as a font; the file name itself
// is still looked up with its exact case.
bool isFontFile(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc";
}

// Deep enough for /usr/share/fonts/<format>/<package>/, shallow enough to stop symlink loops.
constexpr int kMaxFolderDepth = 6;

}  // namespace

SdlFontCatalog::SdlFontCatalog(FT_LibraryRec_* library, std::vector<std::string> directories)
    : library_(library), directories_(std::move(directories)) {}

// Builds the list in order of priority. Since the index keeps the first path found for a file
// name, a folder named earlier overrides the same file in a later one.
std::vector<std::string> SdlFontCatalog::SearchDirectories(const std::vector<std::string>& extra) {
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("BRICKVOLLEY_FONT_DIR"); env && *env) {
        std::string list = env;
        size_t start = 0;
        // Empty parts are dropped: "/a::/b" gives "/a" and "/b". At the last part end is the
        // list's size, so start moves one past it and the loop ends.
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            if (end > start) dirs.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    dirs.insert(dirs.end(), extra.begin(), extra.end());
    if (const char* home = std::getenv("HOME"); home && *home) {
        dirs.push_back(std::string(home) + "/.local/share/fonts");
        dirs.push_back(std::string(home) + "/.fonts");
    }
    dirs.push_back("/usr/local/share/fonts");
    dirs.push_back("/usr/share/fonts");
    return dirs;
}

// Maps each font file name to the first path that has it. A folder that does not exist is skipped,
// and an error while walking ends the walk of that folder only.
void SdlFontCatalog::indexDirectories() {
    // Set before the scan, so even folders without any font are walked just once.
    indexed_ = true;
    for (const auto& dir : directories_) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        fs::recursive_directory_iterator it(
            dir,
            fs::directory_options::skip_permission_denied | fs::directory_options::follow_directory_symlink,
            ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // Depth 0 is the folder's own content, so files are still indexed at depth 6 but
            // folders found there are not entered.
            if (it.depth() >= kMaxFolderDepth) it.disable_recursion_pending();
            std::error_code fileEc;
            if (!it->is_regular_file(fileEc) || !isFontFile(it->path())) continue;
            // try_emplace leaves an existing entry alone, which is what makes earlier folders win.
            files_.try_emplace(it->path().filename().string(), it->path().string());
        }
    }
}

std::string SdlFontCatalog::findFile(const std::string& fileName) {
    if (!indexed_) indexDirectories();
    auto it = files_.find(fileName);
    return it == files_.end() ? std::string() : it->second;
}

// Tries the whole code, then the Chinese variants, then the part before the first dash: "pt_BR"
// becomes "pt-br", has no row of its own, and ends at "pt". What is still unknown gets the English
// setting.
LanguageSetting SdlFontCatalog::Language(const std::string& code) {
    std::string c = code;
    std::transform(c.begin(), c.end(), c.begin(),
                   [](unsigned char ch) { return ch == '_' ? '-' : std::tolower(ch); });
    if (const LanguageSetting* s = findLanguage(c)) return *s;
    // Comes before the cut at the dash, because the table has no plain "zh" row: "zh-CN" has to be
    // read as simplified from its region.
    if (c.rfind("zh", 0) == 0) {
        // The game's own names and the region tags; plain "zh" reads as traditional, as the
        // game's device-language rule does.
        bool simplified = c == "zhs" || c.find("hans") != std::string::npos ||
                          c.find("-cn") != std::string::npos || c.find("-sg") != std::string::npos ||
                          c.find("chs") != std::string::npos;
        return *findLanguage(simplified ? "zh-hans" : "zh-hant");
    }
    if (size_t dash = c.find('-'); dash != std::string::npos)
        if (const LanguageSetting* s = findLanguage(c.substr(0, dash))) return *s;
    // "in" is the older code for Indonesian.
    if (c == "in") return *findLanguage("id");
    // The normalised code is remembered, so "xx_YY" and "xx-yy" share one log line.
    if (std::find(reportedLanguages_.begin(), reportedLanguages_.end(), c) == reportedLanguages_.end()) {
        reportedLanguages_.push_back(c);
        Log::Warning("FontLibrary - unknown language '{0}': using the Latin font", code);
    }
    return *findLanguage("en");
}

// Returns a reference into a fixed array, which stays valid as long as the catalogue. A value
// outside the enum is treated as Latin.
const FontFaceInfo& SdlFontCatalog::Face(FontFamily family, bool bold) {
    size_t f = static_cast<size_t>(family) < faces_.size() ? static_cast<size_t>(family) : 0;
    size_t b = bold ? 1 : 0;
    if (!resolved_[f][b]) {
        // Marked before resolve runs, because resolve can come back to the same slot. With no
        // Latin font at all, bold Latin asks for bold Latin again; it then finds the slot marked
        // and gets the empty entry instead of recursing without end.
        resolved_[f][b] = true;
        faces_[f][b] = resolve(static_cast<FontFamily>(f), bold);
    }
    return faces_[f][b];
}

// Takes the first candidate whose file is indexed, opens and holds the wanted face. Otherwise bold
// falls back to the family's regular face and then to bold Latin, and regular falls back to
// regular Latin. Latin regular is the end of the chain and returns an empty path.
FontFaceInfo SdlFontCatalog::resolve(FontFamily family, bool bold) {
    const FamilyFiles& files = kFamilies[static_cast<size_t>(family)];
    for (const Candidate& c : files.files) {
        if (!c.stem) break;
        std::string path = findFile(fileName(c, bold));
        if (path.empty()) continue;
        FT_Face face = nullptr;
        // Index -1 makes FreeType report only how many faces the file has; this handle is closed
        // before the faces are opened one by one.
        if (FT_New_Face(library_, path.c_str(), -1, &face) != 0) {
            Log::Error("FontLibrary - {0} is not a readable font", path);
            continue;
        }
        long faces = face->num_faces;
        FT_Done_Face(face);
        for (long i = 0; i < faces; ++i) {
            if (FT_New_Face(library_, path.c_str(), i, &face) != 0) continue;
            std::string name = face->family_name ? face->family_name : "";
            FT_Done_Face(face);
            // Without a wanted name the first face that opens is taken. A collection that lacks
            // the wanted name falls through to the next candidate.
            if (!c.face || name == c.face) return FontFaceInfo{path, static_cast<int>(i), name, false};
        }
    }
    if (bold) {
        // Prefer the family's own regular face, emboldened, to another family's bold.
        FontFaceInfo regular = Face(family, false);
        // Face hands out the Latin face for a missing family, so a result equal to Latin's regular
        // face means that this family has no face of its own to embolden.
        bool own = family == FontFamily::Latin || regular.path != Face(FontFamily::Latin, false).path ||
                   regular.faceIndex != Face(FontFamily::Latin, false).faceIndex;
        if (own && !regular.path.empty()) {
            regular.syntheticBold = true;
            return regular;
        }
        return Face(FontFamily::Latin, true);
    }
    if (family == FontFamily::Latin) {
        Log::Error("FontLibrary - no Latin font ({0}) in the font folders: text will be blank",
                   fileName(files.files[0], false));
        return {};
    }
    Log::Error("FontLibrary - no {0} font ({1}) in the font folders: using the Latin font", files.name,
               fileName(files.files[0], false));
    return Face(FontFamily::Latin, false);
}

// Japanese gives Japanese, Latin, Thai, Devanagari: the Korean entry is removed for the Han-based
// languages.
std::vector<FontFamily> SdlFontCatalog::FallbackOrder(FontFamily primary) {
    // Latin first for digits and punctuation; the Korean face covers Hangul, kana and Han for
    // names typed in another language.
    std::vector<FontFamily> order = {primary, FontFamily::Latin, FontFamily::Korean, FontFamily::Thai,
                                     FontFamily::Devanagari};
    // The search starts after the primary; Korean is in the fixed part of the list, so find always
    // succeeds.
    if (primary == FontFamily::Japanese || primary == FontFamily::SimplifiedChinese ||
        primary == FontFamily::TraditionalChinese)
        order.erase(std::find(order.begin() + 1, order.end(), FontFamily::Korean));
    std::vector<FontFamily> unique;
    // Drops repeats and keeps the first place: Korean as primary would otherwise appear twice.
    for (FontFamily f : order)
        if (std::find(unique.begin(), unique.end(), f) == unique.end()) unique.push_back(f);
    return unique;
}

}  // namespace engine
