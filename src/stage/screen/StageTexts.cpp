/*
 * Fetches stage texts from the language service, returning an empty string while no service
 * exists.
 */
#include "stage/screen/StageTexts.h"

#include "engine/core/GameObject.h"
#include "ui/Localization.h"

void StageTexts::EnsureLocalization() {
    Localization* loc = Localization::Instance();
    if (!loc) {
        engine::GameObject* go = engine::GameObject::Create(Localization::kObjectName);
        loc = go->AddComponent<Localization>();
        // Kept across scene loads, so the next scene finds this service through Instance() and the
        // branch above is skipped.
        engine::Object::DontDestroyOnLoad(go);
    }
    if (!loc->isInitialized()) loc->Initialize();
}

std::string StageTexts::Turn(int turn, engine::Text* label) {
    Localization* loc = Localization::Instance();
    return loc ? loc->GetFormat(UIText::TURN_NUMBER, label, turn) : std::string{};
}

std::string StageTexts::AimHint(engine::Text* label) {
    Localization* loc = Localization::Instance();
    return loc ? loc->GetText(UIText::AIM_HINT, label) : std::string{};
}
