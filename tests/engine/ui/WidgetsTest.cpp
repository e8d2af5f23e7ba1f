/*
 * Operates buttons, toggles, sliders and input fields the way a user would, through injected
 * touches, text and keys, and checks both their state and the callbacks they raise. Each widget is
 * built from images on the fixture's canvas, whose rectangles decide what a tap hits. Callbacks
 * write to counters and lists local to a test, so these also show when nothing was raised.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIFixture.h"

using namespace engine;

namespace {
class WidgetsTest : public UITest {
  protected:
    // The image gives the button its touchable area, 100 units to either side of the centre and 40
    // up and down.
    Button* MakeButton(const std::string& name, Vector2 centre) {
        Image* image = MakeImage(name, canvas->transform(), centre, {200, 80});
        return image->gameObject()->AddComponent<Button>();
    }
};
}  // namespace

TEST_F(WidgetsTest, ButtonClicksOnlyWhileInteractable) {
    Button* button = MakeButton("button", {0, 0});
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    Tap(At({0, 0}));
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    Tap(At({0, 0}));
    EXPECT_EQ(clicks, 1) << "a button that is not interactable does not click";
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);

    button->SetInteractable(true);
    // The button's own flag is on again at this point, so the group alone keeps it from clicking.
    auto* group = button->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(At({0, 0}));
    EXPECT_EQ(clicks, 1) << "a non-interactable canvas group disables the buttons below it";

    group->interactable = true;
    // 200 is beyond the button's half height of 40, while (90, 30) is just inside its corner, so
    // one of the two taps counts.
    Tap(At({0, 200}));  // beside it
    Tap(At({90, 30}));  // its corner
    EXPECT_EQ(clicks, 2);

    // A press that drags off before the release is no click; hidden buttons do not click.
    Drag(At({0, 0}), At({0, 300}));
    // The drag and the tap on the hidden button share the check below: the count must still be 2
    // after both.
    button->gameObject()->SetActive(false);
    Tap(At({0, 0}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetsTest, ToggleGroupKeepsExactlyOneOn) {
    auto* group = GameObject::Create("group")->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        // Placed at y = 0, 200 and 400, each 100 tall, so a tap at one of these heights reaches a
        // single toggle.
        Image* image = MakeImage("t" + std::to_string(i), canvas->transform(), {0, 200.f * i}, {100, 100});
        Toggle* t = image->gameObject()->AddComponent<Toggle>();
        t->SetGroup(group);
        // The index is captured by value because the callback runs after the loop has ended; the
        // counters are captured by reference and sized beforehand.
        t->onValueChanged.Add([&changes, i](bool) { ++changes[i]; });
        toggles.push_back(t);
    }
    app.Tick();  // the group's Start turns the first one on
    auto onStates = [&] {
        return std::vector<bool>{toggles[0]->isOn(), toggles[1]->isOn(), toggles[2]->isOn()};
    };
    EXPECT_EQ(onStates(), (std::vector<bool>{true, false, false}));

    Tap(At({0, 200}));
    EXPECT_EQ(onStates(), (std::vector<bool>{false, true, false}));
    Tap(At({0, 200}));
    EXPECT_EQ(onStates(), (std::vector<bool>{false, true, false})) << "the one that is on stays on";

    // Switching one on from code turns the others off just as a tap does.
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(onStates(), (std::vector<bool>{false, false, true}));

    // The third toggle, at y = 400, is the one that is on; with this flag a tap may turn it off
    // and leave the group with none.
    group->allowSwitchOff = true;
    Tap(At({0, 400}));
    EXPECT_EQ(onStates(), (std::vector<bool>{false, false, false}));
    EXPECT_GT(changes[1], 0);
}

TEST_F(WidgetsTest, DraggingASliderSetsItsValueAndRaisesTheEvent) {
    // A 400-wide track centred on the canvas; fill and handle areas span it.
    Image* track = MakeImage("slider", canvas->transform(), {0, 0}, {400, 40});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    RectTransform* fillArea = RectTransform::Create("Fill Area", track->transform());
    fillArea->StretchToParent();
    // The fill gets no size of its own, as the slider stretches it through its anchors; that is
    // why anchorMax is what the check below reads.
    RectTransform* fill = MakeImage("Fill", fillArea, {0, 0}, {0, 0})->rectTransform();
    fill->SetSizeDelta({0.f, 0.f});
    RectTransform* handleArea = RectTransform::Create("Handle Slide Area", track->transform());
    handleArea->StretchToParent();
    RectTransform* handle = MakeImage("Handle", handleArea, {0, 0}, {40, 40})->rectTransform();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    std::vector<float> seen;
    slider->onValueChanged.Add([&](float v) { seen.push_back(v); });

    // The track runs from -200 to 200, so ending at 100 gives (100 + 200) / 400 = 0.75.
    Drag(At({-200, 0}), At({100, 0}));  // from the left end to three quarters
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 0.75f, 1e-3f);
    EXPECT_NEAR(fill->anchorMax().x, 0.75f, 1e-3f);
    EXPECT_NEAR(handle->position().x, 360.f + 100.f, 1e-2f) << "the handle follows the value";

    // Grabbing the handle off-centre does not make it jump.
    seen.clear();
    Drag(At({110, 0}), At({60, 0}));
    // The handle stood at 100 and was grabbed 10 to the right of its centre. Releasing at 60 puts
    // its centre at 50, so the value is 250 / 400 = 0.625; a jump to the finger would have given
    // 0.65.
    EXPECT_NEAR(slider->value(), 0.625f, 1e-3f);

    // A drag past the end clamps; a slider that is not interactable ignores drags.
    Drag(At({-100, 0}), At({-900, 0}));
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    slider->SetInteractable(false);
    // Emptied before the drag, so the check that it stays empty proves that no event was raised.
    seen.clear();
    Drag(At({-200, 0}), At({200, 0}));
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    EXPECT_TRUE(seen.empty());

    // A range with whole numbers.
    slider->SetInteractable(true);
    slider->SetMaxValue(10.f);
    slider->SetWholeNumbers(true);
    Drag(At({-200, 0}), At({-60, 0}));  // 35 % of the way
    // 140 of 400 units is 0.35, or 3.5 on the range 0 to 10, and whole numbers turn that into 4.
    EXPECT_FLOAT_EQ(slider->value(), 4.f);
}

TEST_F(WidgetsTest, InputFieldTakesTypedTextWithinItsLimitAndEndsEdits) {
    Image* box = MakeImage("field", canvas->transform(), {0, 0}, {400, 80});
    auto* field = box->gameObject()->AddComponent<InputField>();
    RectTransform* label = RectTransform::Create("Text", box->transform());
    label->StretchToParent();
    Text* text = label->gameObject()->AddComponent<Text>();
    // The label covers the whole field and is drawn over it; as a raycast target it would take the
    // taps meant for the field.
    text->raycastTarget = false;
    field->SetTextComponent(text);
    field->characterLimit = 5;
    std::vector<std::string> changed, ended;
    field->onValueChanged.Add([&](const std::string& s) { changed.push_back(s); });
    field->onEndEdit.Add([&](const std::string& s) { ended.push_back(s); });

    app.InjectEvent(InputEvent::TextInput("ignored"));  // nothing is focused yet
    app.Tick();
    Tap(At({0, 0}));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(InputField::AnyFieldFocused());
    app.InjectEvent(InputEvent::TextInput("한글ab"));
    app.Tick();
    // Four characters are in already, so of these four just "c" fits within the limit of five.
    app.InjectEvent(InputEvent::TextInput("cdef"));
    app.Tick();
    EXPECT_EQ(field->text(), "한글abc") << "five characters, counted as characters, not bytes";
    EXPECT_EQ(text->text, "한글abc");
    app.InjectKeyPress(KeyCode::Backspace);
    app.Tick();
    app.Tick();
    EXPECT_EQ(field->text(), "한글ab");
    app.InjectKeyPress(KeyCode::Return);
    app.Tick();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"한글ab"}));
    // One entry per actual change: the text typed before the focus left no trace, and ending the
    // edit with Return adds none.
    EXPECT_EQ(changed, (std::vector<std::string>{"한글ab", "한글abc", "한글ab"}));

    // Escape restores the text editing began with; pressing elsewhere also ends the edit.
    Tap(At({0, 0}));
    app.InjectEvent(InputEvent::TextInput("x"));
    app.Tick();
    // Drops the "x" typed in this edit and goes back to what Return had confirmed earlier.
    app.InjectKeyPress(KeyCode::Escape);
    app.Tick();
    EXPECT_EQ(field->text(), "한글ab");
    Tap(At({0, 0}));
    app.InjectEvent(InputEvent::TextInput("!"));
    app.Tick();
    // 400 is far above the field, which reaches 40 from the centre. Ending the edit this way keeps
    // the typed "!" and reports it, unlike Escape.
    Tap(At({0, 400}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "한글ab!");
    EXPECT_FALSE(InputField::AnyFieldFocused());

    // The limit holds for text set from code too: the first five characters, the space included,
    // are "too l".
    field->SetText("too long for it\nreally");
    EXPECT_EQ(field->text(), "too l");
}
