/*
 * Follows the text service from loading its tables to putting words on labels. Initialize reads
 * the tables and picks the language, from the stored preference if it holds a valid one and
 * otherwise from the device locale. Lookups then return the text of that language with escapes
 * resolved, fill in values or plural forms, and set the font of a label passed along. Format rules
 * are tested on small tables in a temporary folder, while the words themselves come from the
 * game's own tables, which the last two tests check row by row in each language.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/DataFolder.h"
#include "platform/DeviceTools.h"
#include "platform/PlayerPrefs.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "ui/Language.h"
#include "ui/Localization.h"
#include "ui/LocalizationText.h"

namespace {

using LT = LocalizationType;

// Starts each test with preferences in its own folder and an English device locale. Both overrides
// are static, so TearDown removes them. Tables and pictures go into a second temporary folder and
// are catalogued before the service needs them.
class LocalizationTest : public EngineTest {
  protected:
    void SetUp() override {
        DataFolder::SetPath(data.path());
        PlayerPrefs::Reload();
        DeviceTools::SetLocaleForTests("en_US.UTF-8");
    }
    void TearDown() override {
        DeviceTools::SetLocaleForTests(std::nullopt);
        PlayerPrefs::Reload();
        DataFolder::SetPath({});
    }

    /// A service over `tables` (empty: the game's own tables), initialised.
    Localization* Make(std::vector<std::string> tables = {}) {
        auto* l = engine::GameObject::Create("Localization")->AddComponent<Localization>();
        // Initialize reads this list, so it has to be set before the call.
        l->txt_data = std::move(tables);
        l->Initialize();
        return l;
    }
    /// Writes a file into the temporary asset folder and catalogues it under `address`.
    void AddAsset(const std::string& address, const std::string& type, const std::string& content = {}) {
        // Only text is written here. For another type the file must already be in place, as the
        // picture test does with its PNG files.
        if (type == "text") files.Write(address, content);
        app.assets().AddEntry({address, files.file(address), type, {}, {}});
    }
    engine::Text* MakeLabel(engine::Transform* parent = nullptr, bool active = true) {
        // With `active` false a test can add a component and set its fields before it is first
        // enabled.
        engine::RectTransform* rt = engine::RectTransform::Create("Label", parent, active);
        return rt->gameObject()->AddComponent<engine::Text>();
    }

    TempDir data, files;
};

// "{0}", "{1}", ... sorted; a plural pattern's "{0, plural, ...}" counts as "{0}" once, and its
// branches' "{0}" as well.
std::vector<std::string> placeholders(const std::string& s) {
    // The separator may be a bar because the tables are checked in their stored form, where "|"
    // stands for a comma. So "{0| plural| one {# line}}" yields "{0}", just like the form with
    // commas.
    static const std::regex re("\\{([0-9]+)(\\}|[,|] *plural)");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) {
        std::string p = "{" + (*it)[1].str() + "}";
        // Repeats are dropped and the rest is sorted, so a language may put its values in another
        // order or use one in several plural branches and still match the English text.
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST_F(LocalizationTest, LanguageTagsMapToCodes) {
    // Only the Chinese tags that name zh-Hans, zh-CN or zh-CHS give the simplified script; plain
    // "zh" and even "zh-SG" give the traditional one. Bare country codes such as "KR" and "jp" are
    // accepted, as is "in", the old code for Indonesian. Letter case and the choice of "-" or "_"
    // make no difference, and an unknown tag falls back to English.
    const std::pair<const char*, LT> cases[] = {
        {"zh-TW", LT::zht},  {"zh-Hans-CN", LT::zhs}, {"zh", LT::zht},
        {"in", LT::id},      {"pt-BR", LT::pt},       {"", LT::en},
        {"xx", LT::en},      {"ko-KR", LT::ko},       {"KR", LT::ko},
        {"JA", LT::ja},      {"jp", LT::ja},          {"zh_CN", LT::zhs},
        {"zh-CHS", LT::zhs}, {"zh-HK", LT::zht},      {"zh-Hant", LT::zht},
        {"zh-SG", LT::zht},  {"de-AT", LT::de},       {"es-419", LT::es},
        {"fr-CA", LT::fr},   {"it", LT::it},          {"id-ID", LT::id},
        {"vi", LT::vi},      {"tr", LT::tr},          {"th-TH", LT::th},
        {"ru", LT::ru},      {"hi-IN", LT::hi},       {"en-GB", LT::en},
    };
    for (const auto& [tag, code] : cases) EXPECT_EQ(Localization::StringToCountry(tag), code) << tag;
    // Each language's own name (the text tables' column headers) maps back to it.
    for (LT type : kAllLanguages) EXPECT_EQ(Localization::StringToCountry(LanguageName(type)), type);
}

TEST_F(LocalizationTest, DeviceLanguageIsChosenOnlyWhenNoneIsStored) {
    AddAsset("T/one.csv", "text", "ID,en\r\n1,One\r\n");
    const std::pair<const char*, LT> devices[] = {
        {"zh_TW.UTF-8", LT::zht}, {"zh_CN.UTF-8", LT::zhs}, {"zh_HK", LT::zht}, {"pt_BR.UTF-8", LT::pt},
        {"in_ID", LT::id},        {"ko_KR.UTF-8", LT::ko},  {"C", LT::en},      {"", LT::en},
    };
    Localization* l = Make({"T/one.csv"});
    for (const auto& [locale, code] : devices) {
        // Initialize stores the language it picks, so without this the first device's choice would
        // win in each later round.
        PlayerPrefs::DeleteKey(Localization::KEY_LANGUAGE);
        DeviceTools::SetLocaleForTests(locale);
        l->Initialize();
        EXPECT_EQ(l->languageCode(), code) << locale;
        EXPECT_EQ(PlayerPrefs::GetInt(Localization::KEY_LANGUAGE), static_cast<int>(code)) << locale;
    }

    // A stored choice survives a restart and is never replaced by the device language.
    DeviceTools::SetLocaleForTests("zh_TW.UTF-8");
    l->ChangeLanguageCode(LT::ko);
    // Save and Reload stand in for a restart: the choice has to come back from the file.
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_TRUE(Language::IsKo());
    EXPECT_EQ(Language::GetGameLanguage(), LT::ko);
    l->Initialize();
    EXPECT_EQ(l->languageCode(), LT::ko);

    // A stored value that is no language is replaced by the device's (with a log line).
    engine::LogCapture log;
    // The locale is still zh_TW from above, so the replacement must be zht and not the ko that was
    // stored until now.
    PlayerPrefs::SetInt(Localization::KEY_LANGUAGE, 99);
    l->Initialize();
    EXPECT_EQ(l->languageCode(), LT::zht);
    EXPECT_EQ(PlayerPrefs::GetInt(Localization::KEY_LANGUAGE), static_cast<int>(LT::zht));
    EXPECT_TRUE(log.Contains("is not a language"));
}

TEST_F(LocalizationTest, LooksUpEveryLanguageAndGivesTheLabelItsFont) {
    Localization* l = Make();
    struct Case {
        LT type;
        const char* stage;  // text 2012 without its value
        const char* font;
    };
    const Case cases[] = {
        {LT::ko, "스테이지", "ko"},   {LT::en, "Stage", "en"},      {LT::ja, "ステージ", "ja"},
        {LT::zhs, "关卡", "zh-Hans"}, {LT::zht, "關卡", "zh-Hant"}, {LT::ru, "Уровень", "ru"},
        {LT::fr, "Niveau", "fr"},     {LT::de, "Level", "de"},      {LT::es, "Nivel", "es"},
        {LT::pt, "Fase", "pt"},       {LT::it, "Livello", "it"},    {LT::tr, "Bölüm", "tr"},
        {LT::hi, "स्टेज", "hi"},        {LT::th, "ด่าน", "th"},        {LT::id, "Level", "id"},
        {LT::vi, "Màn", "vi"},
    };
    engine::Text* label = MakeLabel();
    engine::Text* other = MakeLabel();
    for (const Case& c : cases) {
        l->ChangeLanguageCode(c.type);
        // Resets both labels to a value that is no language, so a font left over from the previous
        // round cannot satisfy the checks.
        label->language = other->language = "none";
        EXPECT_EQ(l->GetTextWithoutValue(2012), c.stage);
        EXPECT_EQ(label->language, "none") << "a lookup without a label touches no font";
        EXPECT_EQ(l->GetText(2012, label), std::string(c.stage) + "{0}");
        EXPECT_EQ(label->language, c.font);
        // Sets the font alone, for labels whose text comes from elsewhere.
        l->ConvertFont(std::vector<engine::Text*>{other});
        EXPECT_EQ(other->language, c.font);
    }
    l->ChangeLanguageCode(LT::en);
    // Without values to fill in, GetFormat returns the text as it is.
    EXPECT_EQ(l->GetFormat(Text::ERROR_NETWORK, nullptr),
              "Could not connect to the network. Please check your connection and try again.");
    EXPECT_EQ(l->GetPlural(3002, 2), "Clear the bottom 2 lines and continue?");
    // The two enums name the same message, so they must lead to the same text.
    EXPECT_EQ(l->GetText(NoticeDescription::E_Network_Disconnect), l->GetText(Text::ERROR_NETWORK));
}

TEST_F(LocalizationTest, TableFormatEscapesAndFailures) {
    // Columns in another order than the code numbers, a repeated language column, quoted cells,
    // the three escape characters, an empty cell, a repeated ID and a broken ID.
    AddAsset("T/first.csv", "text",
             "ID,en,ko,th,en-GB\r\n"
             "1,\"Hello, world\r\nagain\",안녕,สวัสดี,Colour\r\n"
             "2,Say [hi[,Line\\nbreak,x|y]z\r\n"
             "3,,only ko,\r\n"
             "1,Duplicate,dup,dup\r\n"
             "x7,Broken,broken,broken\r\n"
             "4,Stage{0} of {1},{0}단계,\r\n");
    // A later file, saved with bare line feeds: its copy of ID 1 loses to the first file's.
    AddAsset("T/second.csv", "text", "ID,en\n1,Second file\n5,From the second file\n");
    // Capturing starts before Make, because the tables are read, and complained about, while the
    // service initializes.
    engine::LogCapture log;
    Localization* l = Make({"T/first.csv", "T/second.csv"});
    // "en-GB" maps to en, which already has a column. The first column is kept, so text 1 below is
    // not "Colour".
    EXPECT_TRUE(log.Contains("repeats a language"));
    EXPECT_TRUE(log.Contains("\"x7\" is not a number"));
    EXPECT_TRUE(log.Contains("text 1 is already defined"));

    l->ChangeLanguageCode(LT::en);
    EXPECT_EQ(l->GetText(1), "Hello, world\nagain");
    // "[" stands for a double quote, which saves the table from quoting the whole cell.
    EXPECT_EQ(l->GetText(2), "Say \"hi\"");
    // This row is read although its file ends lines with a bare line feed, and the clash over ID 1
    // in that file costs only the one row.
    EXPECT_EQ(l->GetText(5), "From the second file");
    EXPECT_EQ(l->GetFormat(4, nullptr, 3, 10), "Stage3 of 10");
    // Only {0} is taken out; {1} stays in the text.
    EXPECT_EQ(l->GetTextWithoutValue(4), "Stage of {1}");
    // Rows are stored in escaped form: the comma inside the quoted cell becomes "|" and its line
    // break "]". Lookups turn them back, as the check on text 1 shows.
    EXPECT_EQ(l->textList().at(1).description, "Hello| world]again");
    // Clears the complaints from loading, so the checks below can match only what the lookups log.
    log.Clear();
    // An empty cell gives an empty text and a log line. It does not borrow the Korean text that
    // the same row has.
    EXPECT_EQ(l->GetText(3), "");
    EXPECT_TRUE(log.Contains("text 3 has no en version"));
    EXPECT_EQ(l->GetText(999), "");
    EXPECT_TRUE(log.Contains("<color=red>key not found. : 999</color>"));
    // The row with ID "x7" was left out altogether, not read as 7.
    EXPECT_FALSE(l->HasText(7));

    l->ChangeLanguageCode(LT::ko);
    // The cell holds a backslash and an "n" as two characters, and the lookup turns them into a
    // line break.
    EXPECT_EQ(l->GetText(2), "Line\nbreak");
    EXPECT_EQ(l->GetText(3), "only ko");
    EXPECT_EQ(l->GetFormat(4, nullptr, 12), "12단계");
    l->ChangeLanguageCode(LT::th);
    // "x|y]z" shows both remaining escapes at once: the bar becomes a comma and the bracket a line
    // break.
    EXPECT_EQ(l->GetText(2), "x,y\nz");
}

TEST_F(LocalizationTest, LanguageChangeReachesListenersAndShownLabels) {
    Localization* l = Make();
    // Set before the listener is added, so the starting language does not appear in `heard`.
    l->ChangeLanguageCode(LT::en);
    std::vector<LT> heard;
    l->OnChangeLanguage.Add([&](LT type) { heard.push_back(type); });

    // Made inactive so that `index` is set before the component is first enabled, which is when it
    // fills the label.
    engine::Text* label = MakeLabel(nullptr, false);
    auto* localized = label->gameObject()->AddComponent<LocalizationText>();
    localized->index = 2012;
    label->gameObject()->SetActive(true);
    EXPECT_EQ(label->text, "Stage");
    EXPECT_EQ(label->language, "en");
    // Enabling the component also takes the label out of pointer hits.
    EXPECT_FALSE(label->raycastTarget);

    l->ChangeLanguageCode(LT::ja);
    l->ChangeLanguageCode(LT::ja);  // no change, no event
    EXPECT_EQ(heard, std::vector<LT>{LT::ja});
    EXPECT_EQ(label->text, "ステージ");
    EXPECT_EQ(label->language, "ja");

    // A hidden label does not follow; it catches up when shown again.
    label->gameObject()->SetActive(false);
    l->ChangeLanguageCode(LT::zhs);
    EXPECT_EQ(label->text, "ステージ");
    label->gameObject()->SetActive(true);
    EXPECT_EQ(label->text, "关卡");
    EXPECT_EQ(label->language, "zh-Hans");
    // A new text ID takes effect at once, without a language change or another activation.
    localized->changeValue(7008);
    EXPECT_EQ(label->text, "取消");

    // A value that is no language changes nothing.
    engine::LogCapture log;
    l->ChangeLanguageCode(static_cast<LT>(0));
    EXPECT_EQ(l->languageCode(), LT::zhs);
    EXPECT_EQ(PlayerPrefs::GetInt(Localization::KEY_LANGUAGE), static_cast<int>(LT::zhs));
    EXPECT_TRUE(log.Contains("is not a language code"));
    // The listener heard zhs although the label was hidden at the time, while the repeated ja and
    // the rejected value raised no event.
    EXPECT_EQ(heard, (std::vector<LT>{LT::ja, LT::zhs}));
}

TEST_F(LocalizationTest, CountsTakeThePluralFormOfTheirLanguage) {
    Localization* l = Make();
    struct Case {
        LT type;
        long long count;
        const char* text;  // text 10129, lines left
    };
    // Russian has three forms here: 1 and 21 take the first, 3 the second, 5 and 12 the third, so
    // the last digit alone does not decide. French uses the singular for 0 where English uses the
    // plural. The number itself is written the local way too, so 1000 becomes "1.000" in German.
    const Case cases[] = {
        {LT::en, 1, "1 line left"},          {LT::en, 2, "2 lines left"},
        {LT::en, 0, "0 lines left"},         {LT::ru, 1, "Остался 1 ряд"},
        {LT::ru, 3, "Осталось 3 ряда"},      {LT::ru, 5, "Осталось 5 рядов"},
        {LT::ru, 21, "Остался 21 ряд"},      {LT::ru, 12, "Осталось 12 рядов"},
        {LT::fr, 0, "0 ligne restante"},     {LT::fr, 2, "2 lignes restantes"},
        {LT::de, 1000, "Noch 1.000 Reihen"}, {LT::es, 1, "Queda 1 fila"},
        {LT::hi, 1, "1 पंक्ति बाकी"},          {LT::hi, 4, "4 पंक्तियाँ बाकी"},
        {LT::ja, 1, "残り1ライン"},          {LT::tr, 1, "1 sıra kaldı"},
        {LT::vi, 7, "Còn 7 hàng"},
    };
    for (const Case& c : cases) {
        l->ChangeLanguageCode(c.type);
        EXPECT_EQ(l->GetPlural(UIText::LINES_LEFT, c.count), c.text)
            << LanguageName(c.type) << " " << c.count;
    }
    // The label given also gets the language's font.
    engine::Text* label = MakeLabel();
    l->ChangeLanguageCode(LT::ru);
    EXPECT_EQ(l->GetPlural(3002, 1, label), "Продолжить игру? Будет убрана 1 нижняя линия.");
    EXPECT_EQ(label->language, "ru");

    // A broken pattern is logged and its count filled plainly.
    engine::LogCapture log;
    // The outer brace is never closed, so the pattern cannot be parsed. It holds no plain {0} to
    // fill either, and so it comes back unchanged.
    EXPECT_EQ(Localization::FormatCount("{0, plural, one {# x}", 2, LT::en), "{0, plural, one {# x}");
    EXPECT_TRUE(log.Contains("cannot be read"));
    // A text that is no plural pattern still gets its count, in place of {0}.
    EXPECT_EQ(Localization::FormatCount("{0} x", 2, LT::en), "2 x");
    // GetFormat with one whole number counts too.
    l->ChangeLanguageCode(LT::en);
    // One whole number is enough for GetFormat to choose a plural form: 1 gives "ruby", while 1500
    // gives "rubies" and is written with its thousands separator.
    EXPECT_EQ(l->GetFormat(UIText::BUY_FOR_RUBIES, nullptr, 1), "Buy for 1 ruby?");
    EXPECT_EQ(l->GetFormat(UIText::BUY_FOR_RUBIES, nullptr, 1500), "Buy for 1,500 rubies?");
}

TEST_F(LocalizationTest, LocalisedPictureFallsBackToEnglish) {
    auto png = [&](const std::string& address, int size) {
        // SavePng writes the picture over this empty file. AddAsset then only catalogues it, since
        // the type is not text.
        files.Write(address, "");
        // ASSERT_TRUE returns from the lambda alone: a failed save is recorded, and the test goes
        // on to the lines after the call.
        ASSERT_TRUE(engine::ImageFile::SavePng(engine::Texture(size, size), files.file(address)));
        AddAsset(address, "sprite");
    };
    // The widths differ, 4, 2 and 3, so the width of a loaded picture tells which file it came
    // from.
    png("Localization/ko/title.png", 4);
    png("Localization/en/title.png", 2);
    png("Localization/en/logo.png", 3);
    AddAsset("T/one.csv", "text", "ID,en\r\n1,One\r\n");
    Localization* l = Make({"T/one.csv"});

    l->ChangeLanguageCode(LT::ko);
    auto title = l->GetSprite("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->texture->width(), 4);
    // There is no Korean logo, so the English one, 3 wide, is served; a name found in neither
    // folder gives null.
    auto logo = l->GetSprite("logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->texture->width(), 3);
    EXPECT_FALSE(l->GetSprite("missing"));
    l->ChangeLanguageCode(LT::ja);
    // Japanese has no title of its own. Width 2 shows that the English picture is used and not the
    // Korean one loaded a moment ago.
    title = l->GetSprite("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->texture->width(), 2);
    EXPECT_EQ(Localization::SpriteAddress(LT::zhs, "title"), "Localization/zhs/title.png");
}

// The game's own tables: every ID the game uses exists, and every row has a text in all sixteen
// languages with the same placeholders as the English one.
TEST_F(LocalizationTest, EveryTextExistsInAllSixteenLanguages) {
    engine::LogCapture log;
    Localization* l = Make();
    EXPECT_EQ(log.Count("Localization -"), 0) << "the shipped tables load without complaint";

    std::vector<int> used = {// Text, NoticeDescription and ResultDescription
                             2002, 64, 78, 65, 34, 68, 6008, 3001, 2121, 46, 47, 51, 3009, 2025, 18, 17, 20,
                             19, 22, 2039, 40, 43, 44, 2137, 2139, 7078, 7126, 7076, 2041, 7075, 2136, 2124,
                             2123, 2114, 2040,
                             // plain numbers of the screens
                             7000, 7008, 2012, 2013, 3004, 3002, 6002, 7127, 21, 54, 79, 9002, 9005, 3, 7120};
    // Each pair is the first and last ID of a block, both included, and the loop below counts
    // through the numbers between them. An ID added inside a block therefore needs a text in the
    // tables, and one added outside the blocks has to be listed here to be checked.
    const std::pair<UIText, UIText> blocks[] = {
        {UIText::YES, UIText::GAME_NAME},
        {UIText::STAGE, UIText::NEW_RECORD},
        {UIText::ITEMS, UIText::ITEM_BUY_WITH_RUBY},
        {UIText::SHOP, UIText::BONUS_ITEM},
        {UIText::RANKING, UIText::UNRANKED},
        {UIText::SETTINGS, UIText::COMMUNITY},
        {UIText::GIFT, UIText::WATCH_AD_FOR_RUBIES},
        {UIText::ACCOUNT, UIText::PERSONAL_INFORMATION_CONSENT},
    };
    for (auto [first, last] : blocks)
        for (int id = static_cast<int>(first); id <= static_cast<int>(last); ++id) used.push_back(id);
    for (LT type : kAllLanguages) used.push_back(LanguageNameTextId(static_cast<int>(type)));
    for (int id : used) EXPECT_TRUE(l->HasText(id)) << id;

    // Goes through each loaded row, not just the IDs collected above, so a text that no list
    // mentions must be complete as well.
    for (const auto& [id, row] : l->textList()) {
        const std::string& english = row.text[static_cast<size_t>(LT::en)];
        for (LT type : kAllLanguages) {
            const std::string& text = row.text[static_cast<size_t>(type)];
            EXPECT_FALSE(text.empty()) << id << " " << LanguageName(type);
            // English is the reference. A translation that lacks {0} would lose its value, and one
            // with an extra placeholder would show it unfilled.
            EXPECT_EQ(placeholders(text), placeholders(english)) << id << " " << LanguageName(type);
        }
    }
    // The game's name is kept in Latin letters in the Japanese column too.
    EXPECT_EQ(l->textList().at(static_cast<int>(UIText::GAME_NAME)).text[static_cast<size_t>(LT::ja)],
              "Brick Volley");
}

TEST_F(LocalizationTest, EveryTextHasGlyphsInItsLanguageFont) {
    Localization* l = Make();
    engine::FontLibrary& fonts = engine::FontLibrary::Get();
    // Stops at the first language without a font file, since the glyph checks below would have
    // nothing to look in.
    for (LT type : kAllLanguages)
        ASSERT_FALSE(fonts.FontPath(std::string(FontLanguage(type))).empty()) << LanguageName(type);
    for (const auto& [id, row] : l->textList()) {
        for (LT type : kAllLanguages) {
            // Escapes are resolved first so that the characters checked are the ones drawn: a
            // stored "|" appears as a comma and "[" as a double quote.
            std::string text = Localization::ResolveEscapes(row.text[static_cast<size_t>(type)]);
            // The font language goes along with the text, so each translation is checked against
            // the font its own label would get.
            EXPECT_TRUE(fonts.HasGlyphs(text, std::string(FontLanguage(type))))
                << id << " " << LanguageName(type) << ": " << text;
        }
    }
}
