/*
 * Enabling the object, changing the language and changing the index all lead to refresh(), which
 * finds the label through element() and leaves it untouched when the label or the Localization
 * instance is missing.
 */
#include "ui/LocalizationText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/Localization.h"

void LocalizationText::OnEnable() {
    refresh();
    if (engine::Text* label = element()) label->raycastTarget = false;
    // The lambda holds a bare `this`, so it is added with `this` as its key and OnDisable removes
    // it by that same key.
    if (Localization* localization = Localization::Instance())
        localization->OnChangeLanguage.Add([this](LocalizationType) { refresh(); }, this);
}

void LocalizationText::OnDisable() {
    if (Localization* localization = Localization::Existing()) localization->OnChangeLanguage.RemoveAll(this);
}

void LocalizationText::changeValue(int newIndex) {
    index = newIndex;
    refresh();
}

void LocalizationText::refresh() {
    engine::Text* label = element();
    Localization* localization = Localization::Instance();
    if (!label || !localization) return;
    label->text = localization->GetTextWithoutValue(index, label);
}

engine::Text* LocalizationText::element() {
    if (!text) text = GetComponent<engine::Text>();
    return text;
}
