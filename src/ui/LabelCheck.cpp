/*
 * Inspects on-screen labels and collects what would look wrong to a reader. Begin() names the
 * screen and language that later findings are filed under; CheckShown() then turns failed text
 * lookups into problems and passes each visible, non-empty label to CheckLabel(). That method
 * tests for unfilled plurals, missing glyphs, small type and overflow, measuring in screen pixels
 * with the font library. Findings go through add(), which drops repeats, so m_problems can grow
 * over many screens and languages without listing one fault twice.
 */
#include "ui/LabelCheck.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Localization.h"

namespace {

// The wordings are fragments that follow the label's path in Describe(), as in "Card/Title
// overflows".
const char* kindName(LabelProblem::Kind kind) {
    switch (kind) {
        case LabelProblem::Kind::MissingText:
            return "has no text";
        case LabelProblem::Kind::MissingGlyph:
            return "has characters no font draws";
        case LabelProblem::Kind::Overflow:
            return "overflows";
        case LabelProblem::Kind::TooSmall:
            return "is too small";
    }
    return "";
}

/// The label is drawn: active, enabled, on a canvas, neither it nor a group above it see-through.
bool shown(engine::Text* t) {
    if (!t->gameObject()->activeInHierarchy() || !t->enabled() || !t->canvas() || t->color.a <= 0.01f)
        return false;
    // Each group's alpha is tested by itself and not multiplied with the others: a label under two
    // groups of 0.1 still counts as drawn.
    for (engine::Transform* at = t->transform(); at; at = at->parent())
        if (auto* group = at->gameObject()->GetComponent<engine::CanvasGroup>())
            if (group->alpha <= 0.01f) return false;
    return true;
}

/// The text without rich-text tags (what is drawn).
std::string withoutTags(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') {
            size_t end = s.find('>', i);
            std::string_view tag =
                std::string_view(s).substr(i + 1, end == std::string::npos ? 0 : end - i - 1);
            bool known = tag.starts_with("color") || tag.starts_with("/color") || tag == "b" || tag == "/b" ||
                         tag == "i" || tag == "/i" || tag.starts_with("size") || tag == "/size";
            if (end != std::string::npos && known) {
                // Jumps to the closing bracket, and the loop's own step then moves past it.
                i = end;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace

std::string LabelProblem::Describe() const {
    return engine::Format("{0} {1}: {2} {3} ({4})", LanguageName(language), screen, label, kindName(kind),
                          detail);
}

// Climbs from the label to the root, putting each parent's name in front: "Title", "Card/Title",
// "OptionPopup/Card/Title". Siblings with the same name share a path and so count as one label.
std::string LabelCheck::PathOf(const engine::Text* label) {
    std::string path;
    for (const engine::Transform* at = label->transform(); at; at = at->parent())
        path = path.empty() ? at->gameObject()->name() : at->gameObject()->name() + "/" + path;
    return path;
}

void LabelCheck::Begin(const std::string& screen, LocalizationType language) {
    m_screen = screen;
    m_language = language;
    // The result is dropped on purpose: taking the list empties it, so lookups that failed before
    // this screen are not charged to it.
    if (Localization* loc = Localization::Instance()) loc->TakeMissingLookups();
}

// Kind, path and language together identify a problem. The first finding keeps its screen and
// detail, and later ones with other measurements are discarded.
void LabelCheck::add(LabelProblem::Kind kind, const std::string& label, std::string detail) {
    // A label seen again under the next popup is still the one label at fault.
    for (const LabelProblem& seen : m_problems)
        if (seen.kind == kind && seen.label == label && seen.language == m_language) return;
    LabelProblem p;
    p.kind = kind;
    p.screen = m_screen;
    p.label = label;
    p.language = m_language;
    p.detail = std::move(detail);
    m_problems.push_back(std::move(p));
}

void LabelCheck::CheckShown() {
    if (Localization* loc = Localization::Instance())
        for (const Localization::MissingLookup& miss : loc->TakeMissingLookups())
            add(LabelProblem::Kind::MissingText, miss.label.empty() ? "(a label)" : miss.label,
                engine::Format("text {0} in {1}", miss.key, LanguageName(miss.language)));
    // Visibility is decided here, not in CheckLabel(), which checks whatever label it is given.
    for (engine::Text* t : engine::FindObjectsOfType<engine::Text>())
        if (shown(t) && !t->text.empty()) CheckLabel(t);
}

void LabelCheck::CheckLabel(engine::Text* t) {
    engine::RectTransform* rt = t->rectTransform();
    engine::Canvas* canvas = t->canvas();
    if (!rt || !canvas) return;
    const std::string path = PathOf(t);
    // Counted before any test, so that labels without a problem show up in the totals too.
    ++m_checks;
    m_labels.insert(path);

    // Tags are not drawn, so they must not be looked up as glyphs or add to the measured width.
    const std::string plain = withoutTags(t->text);
    // A counted text put on screen without its count ("{0, plural, one {...").
    if (Localization::IsPluralPattern(plain))
        add(LabelProblem::Kind::MissingText, path,
            engine::Format("a plural text shown unfilled: \"{0}\"", plain));
    engine::FontLibrary& fonts = engine::FontLibrary::Get();
    if (!fonts.HasGlyphs(plain, t->language))
        add(LabelProblem::Kind::MissingGlyph, path,
            engine::Format("\"{0}\" in the {1} fonts", plain, t->language));

    // Sizes in pixels of the screen the canvas draws to.
    const float scale = std::max(canvas->scaleFactor(), 1e-3f);
    // The half pixel in the floor test matches the rounding of pixels. Size 35 at scale 0.5 is
    // 17.5, which rounds to 18 and passes; size 29 at 0.6 is 17.4, which rounds to 17 and is
    // reported as 1 px under.
    const int size = t->resolvedFontSize();
    const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    if (static_cast<float>(size) * scale + 0.5f < static_cast<float>(kLegibleFloorPixels))
        add(LabelProblem::Kind::TooSmall, path,
            engine::Format("{0} px, {1} px under the floor of {2} px: \"{3}\"", pixels,
                           kLegibleFloorPixels - pixels, kLegibleFloorPixels, plain));

    engine::Rect r = rt->rect();
    engine::TextRequest request;
    request.text = plain;
    request.language = t->language;
    request.pixelSize = pixels;
    // A width of 0 stands for no wrapping, so a wrapped label gets at least 1. The small addition
    // before floor keeps a product such as 119.9999 from losing a whole pixel.
    request.wrapWidth = t->horizontalOverflow == engine::HorizontalWrapMode::Wrap
                            ? std::max(1, static_cast<int>(std::floor(r.width * scale + 1e-3f)))
                            : 0;
    request.lineSpacing = t->lineSpacing;
    request.bold = t->bold;
    engine::Vector2Int m = fonts.Measure(request);
    // The rect is in canvas units and the measured text in pixels, so the rect is scaled first. A
    // text 130 px wide in a rect of 100 units at scale 1.25 is 130 - 125 = 5 px over.
    const float overX = static_cast<float>(m.x) - r.width * scale;
    const float overY = static_cast<float>(m.y) - r.height * scale;
    if (overX > kOverflowTolerancePixels || overY > kOverflowTolerancePixels) {
        // A side that fits has a negative excess and is written as 0, giving "by 5 x 0 px". The
        // rect's size is printed in canvas units, not pixels.
        add(LabelProblem::Kind::Overflow, path,
            engine::Format("by {0} x {1} px at {2} px in {3} x {4}: \"{5}\"",
                           static_cast<int>(std::ceil(std::max(overX, 0.f))),
                           static_cast<int>(std::ceil(std::max(overY, 0.f))), pixels,
                           static_cast<int>(r.width), static_cast<int>(r.height), plain));
        // One overflow per label is enough; add() would drop a second one for the same path
        // anyway.
        return;
    }
    // A word too long for the box even at the smallest size is cut in two ("Informatione/n").
    if (request.wrapWidth == 0 || !engine::Text::SpacesSeparateWords(t->language)) return;
    // Each word is now measured on a single line, because with wrapping on the measurement could
    // break the word and hide its true width.
    request.wrapWidth = 0;
    size_t start = 0;
    while (start < plain.size()) {
        size_t end = plain.find_first_of(" \n", start);
        if (end == std::string::npos) end = plain.size();
        // Two separators in a row leave an empty piece, which is skipped.
        if (end > start) {
            request.text = plain.substr(start, end - start);
            const float over = static_cast<float>(fonts.Measure(request).x) - r.width * scale;
            if (over > kOverflowTolerancePixels) {
                add(LabelProblem::Kind::Overflow, path,
                    engine::Format(
                        "the word \"{0}\" is broken across lines: {1} px too wide at {2} px in {3}",
                        request.text, static_cast<int>(std::ceil(over)), pixels, static_cast<int>(r.width)));
                return;
            }
        }
        // Steps past the separator. After the last word this lands beyond the end of the text,
        // which ends the loop.
        start = end + 1;
    }
}
