/*
 * Edits one line of text at its end and mirrors it into a label, a placeholder and a caret. Typed
 * input is filtered character by character from OnUpdateSelected, while text set by code goes
 * through setText, which does not check contentType. Selecting, clicking and direct activation
 * meet in ActivateInputField, and the ways out meet in DeactivateInputField; focused_ guards both,
 * so a repeated or nested call does nothing.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/internal/Utf8.h"

namespace engine {

namespace {
int g_focusedFields = 0;

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool isAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

bool InputField::AnyFieldFocused() {
    return g_focusedFields > 0;
}

void InputField::SetTextComponent(Text* t) {
    textComponent_ = t;
    updateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
    placeholder_ = g;
    updateLabel();
}

bool InputField::accepts(char32_t c) const {
    if (c < 0x20 || c == 0x7F) return false;  // line breaks, tabs and other controls
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            // Typing only appends, so a minus sign is taken only as the first character: after 12
            // it is refused.
            return isDigit(c) || (c == '-' && text_.empty());
        case ContentType::DecimalNumber:
            return isDigit(c) || (c == '-' && text_.empty()) ||
                   (c == '.' && text_.find('.') == std::string::npos);
        case ContentType::Alphanumeric:
            return isDigit(c) || isAsciiLetter(c);
    }
    return false;
}

void InputField::setText(const std::string& value, bool sendCallback) {
    std::string clean;
    clean.reserve(value.size());
    for (size_t i = 0; i < value.size();) {
        size_t start = i;
        char32_t c = utf8::Next(value, i);
        if (c == '\n' || c == '\r' || c == '\t' || c == 0) continue;
        clean.append(value, start, i - start);
    }
    // The cut comes after the control characters are gone, so they use up none of the limit: with
    // a limit of 3, the input a, line break, b, c, d gives abc.
    if (characterLimit > 0) clean = utf8::Prefix(clean, static_cast<size_t>(characterLimit));
    // Equal text ends here without an event, so a handler that sets the same text again does not
    // recurse.
    if (clean == text_) return;
    text_ = std::move(clean);
    updateLabel();
    if (sendCallback) onValueChanged.Invoke(text_);
}

bool InputField::append(const std::string& typed) {
    bool changed = false;
    size_t count = utf8::Count(text_);
    for (size_t i = 0; i < typed.size();) {
        size_t start = i;
        char32_t c = utf8::Next(typed, i);
        // accepts sees the characters this loop has already added, so 1.2.3 arriving at once in an
        // empty decimal field becomes 1.23. Refused characters do not count against the limit.
        if (!accepts(c)) continue;
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        text_.append(typed, start, i - start);
        ++count;
        changed = true;
    }
    return changed;
}

void InputField::updateLabel() {
    if (Text* t = textComponent_.get()) t->text = text_;
    if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
}

// ---- editing -----------------------------------------------------------------------------

void InputField::ActivateInputField() {
    if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
    EventSystem* es = EventSystem::current();
    // The selection leads to OnSelect, which re-enters this method and may finish the job; the
    // check on focused_ then keeps the field from being counted twice. The alreadySelecting test
    // avoids starting a selection inside another.
    if (es && es->currentSelectedGameObject() != gameObject() && !es->alreadySelecting()) {
        es->SetSelectedGameObject(gameObject());  // OnSelect starts the edit
        if (focused_) return;
    }
    focused_ = true;
    ++g_focusedFields;
    originalText_ = text_;
    canceled_ = false;
    blinkStart_ = Time::unscaledTime();
    updateCaret();
}

// focused_ is cleared before the events go out, so a handler that ends the edit again has no
// effect. After a cancel, onValueChanged (if the text differs) comes before onEndEdit, which
// receives the restored text.
void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    --g_focusedFields;
    if (canceled_) {
        canceled_ = false;
        setText(originalText_, true);
    }
    updateCaret();
    onEndEdit.Invoke(text_);
}

void InputField::OnUpdateSelected() {
    if (!focused_) return;
    bool changed = false;
    if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
        utf8::PopBack(text_);
        changed = true;
    }
    if (append(Input::inputString())) changed = true;
    if (changed) {
        blinkStart_ = Time::unscaledTime();
        updateLabel();
        onValueChanged.Invoke(text_);
    }
    // Checked after the typed text, so characters arriving in the same frame as Return belong to
    // the final text.
    if (Input::GetKeyDown(KeyCode::Return)) {
        DeactivateInputField();
    } else if (Input::GetKeyDown(KeyCode::Escape)) {
        canceled_ = true;
        DeactivateInputField();
    }
}

void InputField::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) ActivateInputField();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    updateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::LateUpdate() {
    updateCaret();
}

void InputField::updateCaret() {
    Text* t = textComponent_.get();
    if (!t) return;
    Image* caret = caret_.get();
    if (!caret) {
        if (!focused_) return;
        RectTransform* rt = RectTransform::Create("Caret", t->transform());
        caret = rt->gameObject()->AddComponent<Image>();
        caret->raycastTarget = false;
        caret_ = caret;
    }
    // A rate of 0.85 shows the caret for the first 0.425 seconds of each cycle. The lower bound
    // keeps the divisor above zero; a rate of zero or less gives a steady caret.
    float phase = std::fmod(Time::unscaledTime() - blinkStart_, std::max(0.05f, caretBlinkRate));
    bool visible = focused_ && (caretBlinkRate <= 0.f || phase < caretBlinkRate * 0.5f);
    caret->SetEnabled(visible);
    if (!visible) return;
    caret->color = caretColor;
    Rect b = t->textBounds();
    float height = static_cast<float>(t->resizeTextForBestFit ? t->resizeTextMaxSize : t->fontSize) * 1.2f;
    RectTransform* crt = caret->rectTransform();
    crt->SetSizeDelta({caretWidth, height});
    // This places the caret's pivot, its centre by default: with a width of 3 it lies 4 units past
    // the text, which leaves a gap of 2.5.
    crt->SetLocalPosition({b.xMax() + caretWidth + 1.f, b.y + b.height * 0.5f, 0.f});
}

}  // namespace engine
