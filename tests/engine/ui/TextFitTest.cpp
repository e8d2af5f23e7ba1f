// Best fit keeps words whole in languages that space their words, and still wraps Japanese.

#include <gtest/gtest.h>

#include "engine/render/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace {
class TextFitTest : public EngineTest {
  protected:
    engine::Text* Label(const std::string& text, const std::string& language, float w, float h) {
        if (!canvas) {
            canvas = engine::RectTransform::Create("Canvas");
            canvas->gameObject()->AddComponent<engine::Canvas>();
            canvas->gameObject()->AddComponent<engine::CanvasScaler>();
        }
        engine::RectTransform* rt = engine::RectTransform::Create("Label", canvas);
        rt->SetSizeDelta({w, h});
        auto* t = rt->gameObject()->AddComponent<engine::Text>();
        t->text = text;
        t->language = language;
        t->bold = true;
        t->resizeTextForBestFit = true;
        t->resizeTextMaxSize = 34;
        t->resizeTextMinSize = 10;
        return t;
    }
    static int width(const std::string& text, const std::string& language, int size) {
        engine::TextRequest r;
        r.text = text;
        r.language = language;
        r.pixelSize = size;
        r.bold = true;
        return engine::FontLibrary::Get().Measure(r).x;
    }
    engine::RectTransform* canvas = nullptr;
};
}  // namespace

TEST_F(TextFitTest, BestFitShrinksALongWordRatherThanCuttingIt) {
    // Two lines' height would take the word at a larger size, cut in two.
    engine::Text* word = Label("Informationen", "de", 150.f, 80.f);
    engine::Text* words = Label("Mehr Spiele", "de", 150.f, 80.f);
    engine::Text* japanese = Label("ステージクリアおめでとう", "ja", 150.f, 80.f);
    app.RunFrames(1);
    const int size = word->resolvedFontSize();
    EXPECT_LE(width("Informationen", "de", size), 150);
    EXPECT_GT(width("Informationen", "de", size + 1), 150) << "the largest size that keeps it whole";
    EXPECT_FALSE(engine::Text::SpacesSeparateWords("ja"));
    EXPECT_TRUE(engine::Text::SpacesSeparateWords("de"));
    // Words of their own still go to two lines at a larger size; Japanese breaks anywhere.
    EXPECT_GT(words->resolvedFontSize(), size);
    EXPECT_GT(width("ステージクリアおめでとう", "ja", japanese->resolvedFontSize()), 150);
}
