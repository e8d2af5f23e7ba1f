#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "FontTestImages.h"
#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SdlFontCatalog.h"
#include "engine/render/SdlFontLibrary.h"
#include "support/TempDir.h"

using engine::FontLibrary;
using engine::HorizontalAlign;
using engine::TextImage;
using engine::TextRequest;

namespace {

TextRequest Req(std::string text, std::string language = "en", int size = 32) {
    TextRequest r;
    r.text = std::move(text);
    r.language = std::move(language);
    r.pixelSize = size;
    return r;
}

struct LanguageLine {
    const char* language;
    const char* family;  // family name of the face the language must use
    const char* file;    // file name of that face
    const char* text;
};

// One line per language of the game, with the hard cases of each script: Thai marks stacked
// on tall consonants and digits from the Latin font, Devanagari conjuncts and reordered
// vowels, Vietnamese double accents, Turkish dotted capitals.
const LanguageLine kLines[] = {
    {"ko", "Noto Sans CJK KR", "NotoSansCJK-Regular.ttc",
     "스테이지 12 클리어! 공을 던져 블록을 모두 깨세요."},
    {"en", "Noto Sans", "NotoSans-Regular.ttf", "Stage 12 cleared! Break every block, quickly."},
    {"ja", "Noto Sans CJK JP", "NotoSansCJK-Regular.ttc", "ステージ12をクリア！ボールでブロックを壊そう。"},
    {"zh-Hans", "Noto Sans CJK SC", "NotoSansCJK-Regular.ttc", "第12关通关！用球打碎所有砖块。"},
    {"zh-Hant", "Noto Sans CJK TC", "NotoSansCJK-Regular.ttc", "第12關通關！用球打碎所有磚塊。"},
    {"ru", "Noto Sans", "NotoSans-Regular.ttf", "Уровень 12 пройден! Разбейте все блоки."},
    {"fr", "Noto Sans", "NotoSans-Regular.ttf", "Niveau 12 terminé ! Cassez toutes les briques, Noël."},
    {"de", "Noto Sans", "NotoSans-Regular.ttf", "Stufe 12 geschafft! Zerstöre alle Blöcke – großartig."},
    {"es", "Noto Sans", "NotoSans-Regular.ttf", "¡Nivel 12 completado! Rompe todos los bloques, señor."},
    {"pt", "Noto Sans", "NotoSans-Regular.ttf", "Fase 12 concluída! Quebre todos os blocos, irmão."},
    {"it", "Noto Sans", "NotoSans-Regular.ttf", "Livello 12 completato! Distruggi tutti i blocchi, perché?"},
    {"tr", "Noto Sans", "NotoSans-Regular.ttf", "Bölüm 12 tamamlandı! Tüm blokları kır: İĞŞ çığ."},
    {"hi", "Noto Sans Devanagari", "NotoSansDevanagari-Regular.ttf",
     "स्तर 12 पूरा हुआ! सभी ब्लॉक तोड़ें: क्षमा श्रेष्ठ कि"},
    {"th", "Noto Sans Thai", "NotoSansThai-Regular.ttf", "ด่าน 12 ผ่านแล้ว! ทุบบล็อกทั้งหมด ปี่ ฟื้น น้ำ"},
    {"id", "Noto Sans", "NotoSans-Regular.ttf", "Level 12 selesai! Hancurkan semua balok."},
    {"vi", "Noto Sans", "NotoSans-Regular.ttf", "Màn 12 hoàn thành! Hãy phá hết các khối gạch. Ở Việt Nam"},
};

class FontLanguageTest : public ::testing::TestWithParam<LanguageLine> {};

}  // namespace

TEST_P(FontLanguageTest, RendersEveryGlyphWithTheLanguagesFace) {
    const LanguageLine& line = GetParam();
    FontLibrary& fonts = FontLibrary::Get();

    engine::FontFaceInfo face = fonts.Face(line.language);
    EXPECT_EQ(face.family, line.family);
    EXPECT_EQ(std::filesystem::path(face.path).filename().string(), line.file);
    EXPECT_EQ(fonts.FontPath(line.language), face.path);

    EXPECT_TRUE(fonts.HasGlyphs(line.text, line.language));
    auto image = fonts.Render(Req(line.text, line.language));
    ASSERT_TRUE(image->texture);
    EXPECT_FALSE(image->missingGlyphs);
    EXPECT_EQ(image->lineCount, 1);
    EXPECT_EQ(image->texture->width(), image->width);
    EXPECT_EQ(image->texture->height(), image->height);
    EXPECT_GT(image->width, 300);
    EXPECT_GE(image->height, 32);
    EXPECT_TRUE(fonttest::AllWhite(*image));
    fonttest::Ink ink = fonttest::InkOf(*image);
    ASSERT_TRUE(ink.any());
    // Ink lies on both sides of the baseline region and spans the line.
    EXPECT_LT(ink.top, image->baseline);
    EXPECT_GT(ink.right - ink.left, image->width * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(SixteenLanguages, FontLanguageTest, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<LanguageLine>& info) {
                             std::string name = info.param.language;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

TEST(FontLibraryTest, ContactSheetOfAllLanguagesIsWritten) {
    // Set BRICKVOLLEY_TEXT_PNG=/some/file.png to keep the sheet and look at it.
    TempDir dir;
    std::string path = dir.file("languages.png");
    if (const char* keep = std::getenv("BRICKVOLLEY_TEXT_PNG"); keep && *keep) path = keep;
    std::vector<std::shared_ptr<const TextImage>> images;
    for (const LanguageLine& line : kLines)
        images.push_back(FontLibrary::Get().Render(Req(line.text, line.language, 28)));
    TextRequest wrapped = Req("Thai wraps by word: สวัสดีครับยินดีต้อนรับสู่เกมของเรา ขอให้สนุกกับการเล่น", "th", 28);
    wrapped.wrapWidth = 360;
    wrapped.align = HorizontalAlign::Center;
    images.push_back(FontLibrary::Get().Render(wrapped));
    TextRequest bold = Req("Bold: 굵게 太字 ตัวหนา मोटा Đậm", "en", 28);
    bold.bold = true;
    images.push_back(FontLibrary::Get().Render(bold));
    ASSERT_TRUE(fonttest::SaveContactSheet(images, path));
    SDL_Surface* back = IMG_Load(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_GT(back->h, 16 * 28);
    SDL_FreeSurface(back);
}

TEST(FontLibraryTest, ShapingFormsConjunctsAndStacksThaiMarks) {
    FontLibrary& fonts = FontLibrary::Get();
    // Devanagari: with shaping, ka + virama + ssa is one conjunct glyph; a zero-width
    // non-joiner asks for the explicit virama form, which is wider.
    EXPECT_LT(fonts.Measure(Req("क्ष", "hi")).x, fonts.Measure(Req("क्\u200Cष", "hi")).x);
    EXPECT_LT(fonts.Measure(Req("त्र", "hi")).x, fonts.Measure(Req("त्\u200Cर", "hi")).x);

    // Thai: a tone mark over an upper vowel is lifted above it; on a bare consonant it sits
    // lower. Without mark positioning both would land at the same height.
    auto inkTop = [&](const char* text) {
        auto image = fonts.Render(Req(text, "th", 48));
        return fonttest::InkOf(*image).top - image->baseline;
    };
    EXPECT_LT(inkTop("ปี่"), inkTop("ปี") - 2);
    EXPECT_GT(inkTop("ป่"), inkTop("ปี่") + 2);
}

TEST(FontLibraryTest, MissingGlyphsAreReported) {
    FontLibrary& fonts = FontLibrary::Get();
    // Thai's own font has no digits; the Latin font supplies them.
    EXPECT_TRUE(fonts.HasGlyphs("ด่าน 12", "th"));
    EXPECT_FALSE(fonts.Render(Req("ด่าน 12", "th"))->missingGlyphs);
    // No installed family has Ugaritic letters.
    EXPECT_FALSE(fonts.HasGlyphs("abc \U00010380", "en"));
    EXPECT_TRUE(fonts.Render(Req("abc \U00010380", "en"))->missingGlyphs);
    // Line breaks and invisible format characters need no glyph.
    EXPECT_TRUE(fonts.HasGlyphs("a\nb\u200Dc\r\n", "en"));
}

TEST(FontLibraryTest, WrappingBreaksBetweenWords) {
    FontLibrary& fonts = FontLibrary::Get();
    const std::string sentence = "Break every block before it reaches the bottom line of the field";
    TextRequest one = Req(sentence);
    TextRequest wrapped = one;
    wrapped.wrapWidth = 240;
    auto single = fonts.Render(one);
    auto lines = fonts.Render(wrapped);
    EXPECT_EQ(single->lineCount, 1);
    EXPECT_GT(lines->lineCount, 2);
    EXPECT_GT(lines->height, single->height * 2);
    EXPECT_LE(lines->width - lines->originX, 240 + 2);

    // The break falls at the space: the first line is exactly the first word.
    for (auto [first, second, language] :
         {std::tuple{"Breaking", "blocks", "en"}, std::tuple{"깨뜨리세요", "블록", "ko"},
          std::tuple{"Уровень", "дом", "ru"}}) {
        TextRequest r = Req(std::string(first) + " " + second, language);
        r.wrapWidth = fonts.Measure(Req(std::string(first) + " " + second, language)).x - 4;
        auto image = fonts.Render(r);
        EXPECT_EQ(image->lineCount, 2) << first;
        EXPECT_EQ(image->width, fonts.Measure(Req(first, language)).x) << first;
    }

    // Scripts without spaces still wrap: Japanese between characters, Thai between words.
    for (auto [text, language] : {std::pair{"ステージをクリアしました。次のステージに進みましょう。", "ja"},
                                  std::pair{"สวัสดีครับยินดีต้อนรับสู่เกมของเรา", "th"}}) {
        TextRequest r = Req(text, language);
        r.wrapWidth = 200;
        auto image = fonts.Render(r);
        EXPECT_GE(image->lineCount, 2) << language;
        EXPECT_LE(image->width - image->originX, 200 + 2) << language;
        EXPECT_FALSE(image->missingGlyphs);
    }

    // A word longer than the line is cut between letters rather than overflowing.
    TextRequest longWord = Req("Supercalifragilisticexpialidocious");
    longWord.wrapWidth = 120;
    auto cut = fonts.Render(longWord);
    EXPECT_GE(cut->lineCount, 3);
    EXPECT_LE(cut->width - cut->originX, 120 + 2);
}

TEST(FontLibraryTest, LinesStackByLineSpacingAndAlign) {
    FontLibrary& fonts = FontLibrary::Get();
    auto three = fonts.Render(Req("wide first line\nmid\nx"));
    EXPECT_EQ(three->lineCount, 3);
    TextRequest spaced = Req("wide first line\nmid\nx");
    spaced.lineSpacing = 2.f;
    auto far = fonts.Render(spaced);
    EXPECT_GT(far->height, three->height + 2 * 32);
    EXPECT_NEAR(far->lineHeight, 2 * three->lineHeight, 1);
    EXPECT_EQ(fonts.Render(Req("a\n\nb"))->lineCount, 3);

    // Trailing spaces do not widen the image but do move the pen, so runs can be joined.
    auto word = fonts.Render(Req("Score"));
    auto trailing = fonts.Render(Req("Score "));
    EXPECT_EQ(trailing->width, word->width);
    EXPECT_GT(trailing->advance, word->advance + 4);
    EXPECT_NEAR(word->advance, word->width - word->originX, 3);

    // The last line's ink sits at the left, middle or right of the widest line.
    int lastRow = three->height - three->height / 6;
    for (auto [align, expectLeft, expectRight] :
         {std::tuple{HorizontalAlign::Left, true, false}, std::tuple{HorizontalAlign::Center, false, false},
          std::tuple{HorizontalAlign::Right, false, true}}) {
        TextRequest r = Req("wide first line\nx");
        r.align = align;
        auto image = fonts.Render(r);
        fonttest::Ink top = fonttest::InkOf(*image, 0, image->baseline);
        fonttest::Ink x = fonttest::InkOf(*image, image->baseline + 8, lastRow + 100);
        ASSERT_TRUE(x.any());
        EXPECT_EQ(std::abs(x.left - top.left) <= 3, expectLeft);
        EXPECT_EQ(std::abs(x.right - top.right) <= 3, expectRight);
        if (align == HorizontalAlign::Center) {
            EXPECT_NEAR((x.left + x.right) / 2.0, (top.left + top.right) / 2.0, 3.0);
        }
    }
}

TEST(FontLibraryTest, MeasureMatchesRender) {
    engine::SdlFontLibrary fonts;
    std::vector<TextRequest> requests;
    for (const LanguageLine& line : kLines) {
        TextRequest r = Req(line.text, line.language, 24);
        requests.push_back(r);
        r.wrapWidth = 150;
        r.align = HorizontalAlign::Center;
        r.lineSpacing = 1.3f;
        requests.push_back(r);
    }
    requests.push_back(Req(""));
    requests.push_back(Req("   "));
    requests.push_back(Req("\n\n"));
    for (const TextRequest& r : requests) {
        engine::Vector2Int measured = fonts.Measure(r);
        EXPECT_EQ(fonts.CacheStats().images, 0u) << "Measure keeps no image";
        fonts.ClearCache();
        auto image = fonts.Render(r);
        EXPECT_EQ(measured.x, image->width) << r.text;
        EXPECT_EQ(measured.y, image->height) << r.text;
        fonts.ClearCache();
    }
    auto empty = fonts.Render(Req(""));
    EXPECT_FALSE(empty->texture);
    EXPECT_EQ(empty->width, 0);
    auto blank = fonts.Render(Req("   \n "));
    EXPECT_FALSE(blank->texture);
    EXPECT_EQ(blank->lineCount, 2);
    EXPECT_GT(blank->height, 32);
}

// Centres (by coverage) of the ink runs of a one-line image, left to right; runs are split by
// columns without ink.
std::vector<double> InkRunCentres(const TextImage& image) {
    std::vector<double> centres;
    const auto& px = image.texture->pixels();
    const int w = image.texture->width(), h = image.texture->height();
    double sum = 0, moment = 0;
    for (int x = 0; x <= w; ++x) {
        double column = 0;
        for (int y = 0; x < w && y < h; ++y) column += px[(static_cast<size_t>(y) * w + x) * 4 + 3];
        if (column > 0) {
            sum += column;
            moment += column * x;
        } else if (sum > 0) {
            centres.push_back(moment / sum);
            sum = moment = 0;
        }
    }
    return centres;
}

TEST(FontLibraryTest, RepeatedLettersKeepEvenSpacingAtFractionalAdvances) {
    // Rounding each glyph to a whole pixel made gaps jump by up to a pixel inside words; glyphs
    // are placed to a quarter pixel, so the same letter repeats at the same distance.
    engine::SdlFontLibrary fonts;
    for (int size : {17, 23, 29, 37}) {
        auto image = fonts.Render(Req("llllllllllll", "en", size));
        ASSERT_TRUE(image->texture);
        std::vector<double> centres = InkRunCentres(*image);
        ASSERT_EQ(centres.size(), 12u) << size << " px";
        const double mean = (centres.back() - centres.front()) / 11.0;
        for (size_t i = 1; i < centres.size(); ++i)
            EXPECT_NEAR(centres[i] - centres[i - 1], mean, 0.3) << size << " px, letter " << i;
    }
}

TEST(FontLibraryTest, CacheReturnsTheSameImageAndEvictsLeastRecentlyUsed) {
    engine::SdlFontLibrary fonts;
    auto a = fonts.Render(Req("Score 100"));
    EXPECT_EQ(fonts.Render(Req("Score 100")), a);
    EXPECT_NE(fonts.Render(Req("Score 100", "en", 33)), a);
    TextRequest boldA = Req("Score 100");
    boldA.bold = true;
    EXPECT_NE(fonts.Render(boldA), a);
    EXPECT_GT(fonttest::CoverageSum(*fonts.Render(boldA)), fonttest::CoverageSum(*a));
    fonts.ClearCache();
    EXPECT_EQ(fonts.CacheStats().images, 0u);
    EXPECT_NE(fonts.Render(Req("Score 100")), a);

    // Budget for about two images of this size.
    fonts.ClearCache();
    auto first = fonts.Render(Req("AAAA"));
    size_t bytes = fonts.CacheStats().imageBytes;
    fonts.SetCacheBudget(bytes * 2 + bytes / 2);
    auto second = fonts.Render(Req("BBBB"));
    EXPECT_EQ(fonts.Render(Req("AAAA")), first);  // AAAA is now the most recent
    fonts.Render(Req("CCCC"));                    // evicts BBBB
    engine::FontCacheStats stats = fonts.CacheStats();
    EXPECT_LE(stats.imageBytes, bytes * 2 + bytes / 2);
    EXPECT_EQ(stats.images, 2u);
    EXPECT_EQ(fonts.Render(Req("AAAA")), first);
    EXPECT_NE(fonts.Render(Req("BBBB")), second);
    EXPECT_GT(stats.openFaces, 0u);
    EXPECT_GT(stats.glyphBytes, 0u);
}

// A best-fit label measures its text at many sizes; a fallback font opened at each of them would
// push the faces in use out of the open-face limit and reopen them at every label.
TEST(FontLibraryTest, FallbackFontsOpenOnlyForTextThatNeedsThem) {
    engine::SdlFontLibrary fonts;
    constexpr int kSizes = 8;
    for (int size = 20; size < 20 + kSizes; ++size) fonts.Measure(Req("Stage 12", "en", size));
    EXPECT_EQ(fonts.CacheStats().openFaces, static_cast<size_t>(kSizes));
    // Thai in an English label still finds its face, opened for that size only (with the Korean
    // face, which comes before it in the fallback order and was asked first).
    auto thai = fonts.Render(Req("Stage ด่าน", "en", 20));
    EXPECT_FALSE(thai->missingGlyphs);
    EXPECT_EQ(fonts.CacheStats().openFaces, static_cast<size_t>(kSizes) + 2);
}

TEST(FontLibraryTest, MissingFontsFallBackToLatinWithOneLogLine) {
    TempDir dir;
    std::string latin = engine::FontLibrary::Get().FontPath("en");
    ASSERT_FALSE(latin.empty());
    std::filesystem::create_symlink(latin, dir.file("NotoSans-Regular.ttf"));
    auto fonts = engine::SdlFontLibrary::WithOnlyDirectories({dir.path()});

    engine::LogCapture log;
    EXPECT_EQ(fonts->Face("th").path, dir.file("NotoSans-Regular.ttf"));
    auto thai = fonts->Render(Req("ด่าน 12", "th"));
    fonts->Render(Req("ป่า", "th"));
    EXPECT_TRUE(thai->missingGlyphs);
    EXPECT_FALSE(fonts->HasGlyphs("ด่าน", "th"));
    EXPECT_EQ(log.Count("no Thai font"), 1);
    // Bold falls back to the regular Latin face, emboldened.
    engine::FontFaceInfo bold = fonts->Face("en", true);
    EXPECT_TRUE(bold.syntheticBold);
    TextRequest boldText = Req("Bold");
    boldText.bold = true;
    EXPECT_GT(fonttest::CoverageSum(*fonts->Render(boldText)),
              fonttest::CoverageSum(*fonts->Render(Req("Bold"))));
    EXPECT_FALSE(fonts->Render(Req("Hello", "en"))->missingGlyphs);

    // No font at all: blank images, never a crash.
    auto none = engine::SdlFontLibrary::WithOnlyDirectories({dir.file("nothing-here")});
    auto blank = none->Render(Req("Hello"));
    EXPECT_FALSE(blank->texture);
    EXPECT_TRUE(blank->missingGlyphs);
    EXPECT_EQ(none->FontPath("en"), "");
    EXPECT_EQ(log.Count("no Latin font"), 1);
}

TEST(FontLibraryTest, BadRequestsGetSafeResults) {
    engine::SdlFontLibrary fonts;
    // Broken UTF-8 shows replacement characters.
    auto broken = fonts.Render(Req("ab\xff\xfe\xc3(cd\xe2\x82"));
    EXPECT_TRUE(broken->texture);
    TextRequest odd = Req("Odd");
    odd.pixelSize = 100000;
    odd.wrapWidth = -5;
    odd.lineSpacing = std::nanf("");
    auto big = fonts.Render(odd);
    EXPECT_EQ(big->lineCount, 1);
    EXPECT_LE(big->height, 2 * 512);
    odd.pixelSize = -3;
    EXPECT_TRUE(fonts.Render(odd)->texture);

    engine::LogCapture log;
    auto huge = fonts.Render(Req(std::string(3000, 'W')));
    EXPECT_LE(huge->width, engine::SdlFontLibrary::kMaxImageSide);
    EXPECT_EQ(log.Count("cut to"), 1);

    // Unknown languages read as Latin, region tags and the game's own names as their language.
    EXPECT_EQ(fonts.Face("xx").family, "Noto Sans");
    EXPECT_EQ(fonts.Face("zhs").family, "Noto Sans CJK SC");
    EXPECT_EQ(fonts.Face("zht").family, "Noto Sans CJK TC");
    EXPECT_EQ(fonts.Face("zh-CN").family, "Noto Sans CJK SC");
    EXPECT_EQ(fonts.Face("pt-BR").family, "Noto Sans");
    EXPECT_EQ(fonts.Face("ko-KR").family, "Noto Sans CJK KR");
}

TEST(FontLibraryTest, FontFolderFromTheEnvironmentComesFirst) {
    setenv("BRICKVOLLEY_FONT_DIR", "/opt/a:/opt/b", 1);
    std::vector<std::string> dirs = engine::SdlFontCatalog::SearchDirectories({"/game/fonts"});
    unsetenv("BRICKVOLLEY_FONT_DIR");
    ASSERT_GE(dirs.size(), 4u);
    EXPECT_EQ(dirs[0], "/opt/a");
    EXPECT_EQ(dirs[1], "/opt/b");
    EXPECT_EQ(dirs[2], "/game/fonts");
    EXPECT_EQ(dirs.back(), "/usr/share/fonts");
}
