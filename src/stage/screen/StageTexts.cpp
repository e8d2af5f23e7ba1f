#include "stage/screen/StageTexts.h"

#include "engine/core/Format.h"
#include "ui/Localization.h"

#include "engine/core/GameObject.h"

void StageTexts::EnsureLocalization() {
    Localization* loc = Localization::Instance();
    if (!loc) {
        engine::GameObject* go = engine::GameObject::Create(Localization::kObjectName);
        loc = go->AddComponent<Localization>();
        engine::Object::DontDestroyOnLoad(go);
    }
    if (!loc->isInitialized()) loc->Initialize();
}

namespace {
/// The text of `id` with its "{0}" filled, or `fallback` while no table holds it.
std::string localized(UIText id, const char* fallback, engine::Text* label, const std::string& value = {}) {
    Localization* loc = Localization::Instance();
    if (!loc || !loc->HasText(static_cast<int>(id))) return engine::Format(fallback, value);
    return loc->GetFormat(id, label, value);
}
}  // namespace

std::string StageTexts::Stage(int stage, engine::Text* label) {
    return localized(UIText::STAGE, "Stage", label) + " " + std::to_string(stage);
}
std::string StageTexts::Turn(int turn, engine::Text* label) {
    return localized(UIText::TURN_NUMBER, "Turn {0}", label, std::to_string(turn));
}
std::string StageTexts::LinesLeft(int lines, engine::Text* label) {
    return localized(UIText::LINES_LEFT, "{0} lines left", label, std::to_string(lines));
}
std::string StageTexts::Balls(engine::Text* label) {
    return localized(UIText::BALLS, "Balls", label);
}
std::string StageTexts::Recall(engine::Text* label) {
    return localized(UIText::RECALL_BALLS, "Recall", label);
}
std::string StageTexts::AimHint(engine::Text* label) {
    return localized(UIText::AIM_HINT, "Drag on the field to aim, release to fire", label);
}
std::string StageTexts::Paused(engine::Text* label) {
    return localized(UIText::PAUSE, "Paused", label);
}
std::string StageTexts::Resume(engine::Text* label) {
    return localized(UIText::RESUME, "Resume", label);
}
std::string StageTexts::PauseHint(engine::Text* label) {
    return localized(UIText::PAUSE_HINT, "Tap or press Esc to resume", label);
}
