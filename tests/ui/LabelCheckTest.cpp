// The label reader of the text checker, on labels made to fail one way each.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/DataFolder.h"
#include "platform/DeviceTools.h"
#include "platform/PlayerPrefs.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "ui/LabelCheck.h"
#include "ui/Localization.h"

namespace {
using Kind = LabelProblem::Kind;

// Gives each test a canvas to hang labels on, with a fixed English locale and preferences in a
// temporary folder. The canvas must exist before Label is called, since labels become its children
// and problems are reported by a path such as "Canvas/Spill".
class LabelCheckTest : public EngineTest {
  protected:
    void SetUp() override {
        DataFolder::SetPath(data.path());
        PlayerPrefs::Reload();
        DeviceTools::SetLocaleForTests("en_US.UTF-8");
        engine::RectTransform* rt = engine::RectTransform::Create("Canvas");
        rt->gameObject()->AddComponent<engine::Canvas>();
        rt->gameObject()->AddComponent<engine::CanvasScaler>();
        canvas = rt;
    }
    void TearDown() override {
        DeviceTools::SetLocaleForTests(std::nullopt);
        PlayerPrefs::Reload();
        DataFolder::SetPath({});
    }
    /// A best-fit label like the skin's: `max` design size, shrinking to `min`, in a w x h box.
    engine::Text* Label(const std::string& name, const std::string& text, float w, float h, int max = 32,
                        int min = 16) {
        engine::RectTransform* rt = engine::RectTransform::Create(name, canvas);
        rt->SetSizeDelta({w, h});
        auto* t = rt->gameObject()->AddComponent<engine::Text>();
        t->text = text;
        // Best fit looks for a size between the two limits at which the text fits the box. Equal
        // limits fix the size, which is how the tests below force small or unbreakable text.
        t->resizeTextForBestFit = true;
        t->resizeTextMaxSize = max;
        t->resizeTextMinSize = min;
        return t;
    }
    /// The kinds found, in order.
    static std::vector<Kind> kinds(const LabelCheck& c) {
        // Keeps order and repeats, so a comparison also catches a problem that is reported twice.
        std::vector<Kind> out;
        for (const LabelProblem& p : c.problems()) out.push_back(p.kind);
        return out;
    }

    TempDir data;
    engine::RectTransform* canvas = nullptr;
};
}  // namespace

TEST_F(LabelCheckTest, FindsEachFaultAndSaysWhereAndByHowMuch) {
    Label("Fine", "Stage 12", 300.f, 60.f);
    // Too long for the box even at 24 px. That size is above the 18 px floor, so overflow is the
    // only problem it raises.
    engine::Text* spill = Label("Spill", "Supercalifragilistic expialidocious", 120.f, 40.f, 32, 24);
    Label("Tiny", "Paused", 300.f, 60.f, 12, 12);
    Label("Box", "Ball \xEE\x80\x80", 300.f, 60.f);  // U+E000: no font has it
    // A pattern that reaches the screen unfilled counts as missing text, although the label is not
    // empty.
    Label("Raw", "{0, plural, one {# ruby} other {# rubies}}", 600.f, 60.f);
    // The box is tall enough for two lines at 30 px, so nothing spills over its height; the fault
    // shows only in the broken word.
    Label("Cut", "Informationen", 100.f, 200.f, 30, 30);  // fits only cut in two
    // Not shown: inactive, faded by a group, transparent, empty.
    Label("Hidden", "\xEE\x80\x80", 10.f, 10.f, 8, 8)->gameObject()->SetActive(false);
    // This label would fail if it were read, for its glyph and for its 8 px size, so a mistake
    // about what is visible shows up as extra problems below.
    engine::Text* faded = Label("Faded", "\xEE\x80\x80", 10.f, 10.f, 8, 8);
    faded->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0.f;
    Label("Clear", "\xEE\x80\x80", 10.f, 10.f, 8, 8)->color.a = 0.f;
    Label("Empty", "", 10.f, 10.f, 8, 8);
    app.RunFrames(1);

    LabelCheck check;
    check.Begin("Sample", LocalizationType::de);
    check.CheckShown();
    // Problems follow the order in which the labels were made: Spill, Tiny, Box, Raw, Cut.
    ASSERT_EQ(kinds(check), (std::vector<Kind>{Kind::Overflow, Kind::TooSmall, Kind::MissingGlyph,
                                               Kind::MissingText, Kind::Overflow}));
    // Ten labels exist, but the four that are not shown do not count as read.
    EXPECT_EQ(check.checks(), 6);
    EXPECT_EQ(check.labels(), 6);
    EXPECT_NE(check.problems()[4].detail.find("the word \"Informationen\" is broken across lines"),
              std::string::npos)
        << check.problems()[4].detail;
    const LabelProblem& over = check.problems()[0];
    EXPECT_EQ(over.label, "Canvas/Spill");
    EXPECT_EQ(over.language, LocalizationType::de);
    EXPECT_EQ(spill->resolvedFontSize(), 24) << "best fit gave up at its smallest size";
    EXPECT_NE(over.Describe().find("de Sample: Canvas/Spill overflows (by "), std::string::npos)
        << over.Describe();
    EXPECT_NE(check.problems()[1].detail.find("12 px, 6 px under the floor of 18 px"), std::string::npos)
        << check.problems()[1].detail;

    // The same labels read again in another language count as new readings, not new labels.
    check.Begin("Sample", LocalizationType::fr);
    check.CheckShown();
    // Six readings in German and six in French make 12, while the labels are still the same six.
    EXPECT_EQ(check.checks(), 12);
    EXPECT_EQ(check.labels(), 6);
}

TEST_F(LabelCheckTest, ALookupWithoutTextIsChargedToTheScreenThatMadeIt) {
    engine::Text* title = Label("Title", "", 300.f, 60.f);
    auto* loc = engine::GameObject::Create("Localization")->AddComponent<Localization>();
    loc->Initialize();
    loc->GetText(424242);  // before the screen began: not this screen's
    LabelCheck check;
    // Begin drops the misses collected so far, so the lookup of 424242 is not charged to this
    // screen.
    check.Begin("Popup", LocalizationType::en);
    // Passing the label is what lets the report name "Canvas/Title". The failed lookup returns an
    // empty text, so the label itself adds no second problem.
    title->text = loc->GetText(424243, title);
    title->text = loc->GetText(424243, title);  // the same miss twice is one problem
    check.CheckShown();
    ASSERT_EQ(kinds(check), std::vector<Kind>{Kind::MissingText});
    EXPECT_EQ(check.problems()[0].label, "Canvas/Title");
    EXPECT_EQ(check.problems()[0].detail, "text 424243 in en");
    EXPECT_EQ(check.problems()[0].screen, "Popup");
    // CheckShown takes the collected misses out of the service, so the next screen does not
    // inherit them.
    EXPECT_TRUE(loc->TakeMissingLookups().empty());
}
