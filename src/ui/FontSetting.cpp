/*
 * Caps best fit at the fontSize each label has when init runs, so sizes must be set first.
 */
#include "ui/FontSetting.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

void FontSetting::init() {
    for (engine::Text* label : gameObject()->GetComponentsInChildren<engine::Text>(true)) {
        label->language = defultFont;
        label->resizeTextForBestFit = true;
        label->resizeTextMaxSize = label->fontSize;
    }
}
