#pragma once
// A one-line text entry. Selecting it (pressing it, or Select()) starts editing; while editing
// it takes the frame's typed text (Input::inputString, from the platform's text events),
// Backspace deletes the last character, Return ends the edit, Escape ends it and restores the
// text it had when editing began. Losing the selection also ends the edit. onEndEdit reports
// the final text each time an edit ends; onValueChanged every change.
//
// characterLimit counts characters (Unicode code points); 0 means none. The text component
// shows the text, the placeholder shows while it is empty, and a blinking caret follows the
// end of the text while editing.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Image;
class Text;

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
  public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    Color caretColor = Color::FromRGBA8(50, 50, 60);
    /// Seconds of one caret on/off cycle.
    float caretBlinkRate = 0.85f;
    /// Caret width, canvas units.
    float caretWidth = 3.f;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    /// Sets the text (cut to the limit, line breaks removed) and raises onValueChanged.
    void SetText(const std::string& value) { setText(value, true); }
    void SetTextWithoutNotify(const std::string& value) { setText(value, false); }

    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* g);

    bool isFocused() const { return focused_; }
    /// Starts editing (selecting the field if needed).
    void ActivateInputField();
    /// Ends editing: raises onEndEdit with the text.
    void DeactivateInputField();
    /// Some field is being edited (the platform shows its keyboard / accepts text meanwhile).
    static bool AnyFieldFocused();

    void OnPointerClick(PointerEventData& e) override;
    void OnUpdateSelected() override;
    void OnSelect() override;
    void OnDeselect() override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    void setText(const std::string& value, bool sendCallback);
    /// Appends typed characters within the limit; true when the text changed.
    bool append(const std::string& typed);
    bool accepts(char32_t c) const;
    void updateLabel();
    void updateCaret();

    std::string text_;
    std::string originalText_;
    bool focused_ = false;
    bool canceled_ = false;
    float blinkStart_ = 0.f;
    Weak<Text> textComponent_;
    Weak<Graphic> placeholder_;
    Weak<Image> caret_;
};

}  // namespace engine
