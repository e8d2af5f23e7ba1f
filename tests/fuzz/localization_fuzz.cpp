// A text table CSV with its quoting rules, loaded and looked up in every language.

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "ui/Localization.h"

BV_FUZZ_TARGET(localization) {
    fuzz::QuietLog();
    engine::Application& app = fuzz::App();
    fuzz::FreshDataFolder();  // a language change is stored as a preference
    engine::GameObject* go = engine::GameObject::Create("FuzzLocalization");
    auto* loc = go->AddComponent<Localization>();
    loc->loadTable("fuzz", std::string(input));
    int looked = 0;
    for (const auto& [id, entry] : loc->textList()) {
        if (++looked > 64) break;
        for (int code = 1; code <= static_cast<int>(LocalizationType::NUM); ++code) {
            loc->ChangeLanguageCode(static_cast<LocalizationType>(code));
            loc->GetText(id);
        }
    }
    engine::Object::Destroy(go);
    app.RunFrames(1);  // destruction is deferred to the end of a frame
    fuzz::LeaveDataFolder();
}
