/*
 * Scales labels by a stored preference: Track() attaches a component that holds the design size,
 * and Apply() works out the font size from it afresh, so repeated changes never compound.
 */
#include "ui/UITextScale.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/PlayerPrefs.h"

bool UITextScale::IsLarge() {
    return PlayerPrefs::GetInt(KEY_LARGE_TEXT, 0) == 1;
}

float UITextScale::Factor() {
    return IsLarge() ? kLargeFactor : 1.f;
}

void UITextScale::SetLarge(bool large) {
    PlayerPrefs::SetInt(KEY_LARGE_TEXT, large ? 1 : 0);
    PlayerPrefs::Save();
    // Has to follow the write above, since Apply() reads the preference back through Factor().
    for (UITextScale* s : engine::FindObjectsOfType<UITextScale>(true)) s->Apply();
}

void UITextScale::Track(engine::Text* text, int size) {
    if (!text) return;
    auto* s = text->GetComponent<UITextScale>();
    if (!s) s = text->gameObject()->AddComponent<UITextScale>();
    s->baseSize = size;
    s->Apply();
}

void UITextScale::Apply() {
    auto* t = GetComponent<engine::Text>();
    if (!t) return;
    int size = static_cast<int>(std::lround(static_cast<float>(baseSize) * Factor()));
    t->fontSize = size;
    // The box stays as designed: a label that no longer fits shrinks back towards its size.
    t->resizeTextMaxSize = size;
    // Based on the unscaled size: a larger-text 32 is drawn at 38 (38.4 rounded) but may shrink to
    // 16.
    t->resizeTextMinSize = std::max(12, baseSize / 2);
}
