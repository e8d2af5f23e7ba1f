/*
 * Picks the font through each label's language field, replacing the language set before.
 */
#include "ui/FontChanger.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

void FontChanger::ChangeFont() {
    for (engine::Text* label : gameObject()->GetComponentsInChildren<engine::Text>(true))
        label->language = m_font;
}
