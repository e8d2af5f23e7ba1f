#include "stage/GameServices.h"

#include <chrono>
#include <thread>

#include "app/AddressableManager.h"
#include "app/AppHooks.h"
#include "app/IntroScene.h"
#include "app/LoadingScene.h"
#include "app/MoreScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/FontLibrary.h"
#include "online/ServerManager.h"
#include "platform/CrossPromotion.h"
#include "platform/GameServicesSignIn.h"
#include "platform/Settings.h"
#include "platform/VendorPanel.h"
#include "profile/TimeManager.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/data/DataManager.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/screen/StageTexts.h"
#include "ui/AgreePopup.h"
#include "ui/AudioManager.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"
#include "ui/UIManager.h"

namespace {
constexpr int kTargetFrameRate = 60;
constexpr const char* kCloudEnvironment = "production";
// Text sizes (pixels) the fonts are opened at ahead of the stage: best-fit labels shrink down to
// the smallest, titles reach the largest.
constexpr int kWarmSizes[2] = {8, 64};
constexpr const char* kWarmText = "Stage 0123456789";

}  // namespace

void GameServices::StartAudio() {
    if (AudioManager::Instance()) return;
    engine::GameObject* go = engine::GameObject::Create(AudioManager::kObjectName);
    auto* audio = go->AddComponent<AudioManager>();
    auto& store = engine::Application::Get().assets();
    for (const std::string& address : store.GetAddresses("Sound"))
        if (auto clip = store.Load<engine::AudioClip>(address)) audio->clipArray.push_back(clip);
    audio->Initialize();
    engine::Object::DontDestroyOnLoad(go);
}

namespace {

/// Start-up's services in their order.
std::vector<StartupService> services() {
    return {
        {"server connection",
         [] {
             if (ServerManager* server = ServerManager::Instance()) server->Initialized();
         },
         nullptr},
        {"cross-promotion",
         [] {
             if (CrossPromotion* promo = CrossPromotion::Get())
                 promo->Initialize(Settings::GetString("packageIdentifier"));
         },
         nullptr},
        {"cloud services", [] { GameServicesSignIn::InitializeCloud(kCloudEnvironment); }, nullptr},
        {"screen",
         [] {
             // The window backend keeps the screen awake while the game runs.
             if (engine::Application* app = engine::Application::Current())
                 app->SetTargetFrameRate(kTargetFrameRate);
         },
         nullptr},
        {"profile",
         [] {
             if (UserManager* user = UserManager::Instance()) user->Initialize();
         },
         [] {
             UserManager* user = UserManager::Instance();
             return user && user->IsInitialization();
         }},
        {"assets",
         [] {
             if (AddressableManager* am = AddressableManager::Instance()) am->Initialized();
         },
         [] {
             AddressableManager* am = AddressableManager::Instance();
             return am && am->isInitialized();
         }},
        {"catalogue",
         [] {
             if (DataManager* data = DataManager::Instance()) data->init();
         },
         nullptr},
        {"localisation", [] { StageTexts::EnsureLocalization(); }, nullptr},
        {"audio", GameServices::StartAudio, nullptr},
        {"effects",
         [] {
             if (GameParticleManager* effects = GameParticleManager::Instance()) effects->Initialized();
         },
         [] {
             GameParticleManager* effects = GameParticleManager::Instance();
             return effects && effects->IsInitialized();
         }},
        {"clock",
         [] {
             if (TimeManager* clock = TimeManager::Instance()) clock->Refresh();
         },
         nullptr},
    };
}
/// Opens the fonts of the player's language, both weights, at every size the screens' texts may
/// shrink to, on another thread: the stage's first texts then find them open. Once a process;
/// the thread is joined at exit, before the font library goes.
void warmFonts() {
    struct Warmer {
        std::thread worker;
        ~Warmer() {
            if (worker.joinable()) worker.join();
        }
    };
    engine::FontLibrary& fonts = engine::FontLibrary::Get();  // made first, so it outlives the warmer
    Localization* loc = Localization::Instance();
    std::string language = loc ? loc->fontLanguage() : std::string("en");
    // The shaper frees its own caches at exit, in the reverse order they were first used. One
    // small text shaped here, before the warmer exists, makes those caches older than the warmer,
    // so the warmer's thread is joined before they go (else an early exit frees them under it).
    static const bool shapedOnce = [&fonts, &language] {
        engine::TextRequest first;
        first.text = kWarmText;
        first.language = language;
        first.pixelSize = kWarmSizes[0];
        fonts.Measure(first);
        return true;
    }();
    (void)shapedOnce;
    static Warmer warmer;
    if (warmer.worker.joinable()) return;
    warmer.worker = std::thread([&fonts, language] {
        engine::LogDeferral quiet;  // the main thread says what is wrong with a font when it uses it
        engine::TextRequest request;
        request.text = kWarmText;
        request.language = language;
        for (bool bold : {false, true})
            for (int size = kWarmSizes[0]; size <= kWarmSizes[1]; ++size) {
                request.bold = bold;
                request.pixelSize = size;
                fonts.Measure(request);
            }
    });
}

/// The vendor screens' words from the text tables; empty (the English fallback) without them.
std::string vendorText(VendorText id, const std::string& value, engine::Text* label) {
    static constexpr std::pair<VendorText, int> kIds[] = {
        {VendorText::AdvertTitle, static_cast<int>(StartupText::ADVERT)},
        {VendorText::AdvertBody, static_cast<int>(StartupText::ADVERT_PLACEHOLDER)},
        {VendorText::Close, static_cast<int>(UIText::CLOSE)},
        {VendorText::RewardCountdown, static_cast<int>(StartupText::REWARD_IN)},
        {VendorText::RewardEarned, static_cast<int>(StartupText::REWARD_EARNED)},
        {VendorText::ConsentTitle, static_cast<int>(StartupText::CONSENT_TITLE)},
        {VendorText::ConsentBody, static_cast<int>(StartupText::CONSENT_BODY)},
        {VendorText::ConsentAccept, static_cast<int>(StartupText::CONSENT_ACCEPT)},
        {VendorText::ConsentDecline, static_cast<int>(StartupText::CONSENT_DECLINE)},
        {VendorText::MoreGamesTitle, static_cast<int>(UIText::MORE_GAMES)},
        {VendorText::MoreGamesBody, static_cast<int>(StartupText::MORE_GAMES_BODY)},
        {VendorText::MoreGamesOpen, static_cast<int>(StartupText::OPEN_STORE)},
        {VendorText::SignInTitle, static_cast<int>(OnlineText::GAME_SERVICES)},
        {VendorText::SignInBody, static_cast<int>(OnlineText::SIGN_IN_AS)},
        {VendorText::SignInAccept, static_cast<int>(Text::SIGNIN)},
        {VendorText::SignInCancel, NoticePopup::INDEX_CANCEL_TEXT},
    };
    Localization* loc = Localization::Instance();
    if (!loc) return {};
    for (const auto& [vendor, textId] : kIds)
        if (vendor == id && loc->HasText(textId)) return engine::Format(loc->GetText(textId, label), value);
    return {};
}
}  // namespace

void GameServices::Install() {
    AppHooks& hooks = AppHooks::Get();
    hooks.services = services();
    hooks.warmUp = [] {
        warmFonts();
        StageScene::PrepareStep(0.0);
        // The sound device opens when the first sound plays; opening it (or finding there is
        // none) takes up to a tenth of a second, which the stage's opening would otherwise pay.
        engine::Application::Get().GetSystem<engine::AudioSystem>();
    };
    hooks.prepareStage = [](double budgetSeconds) {
        // The frame's share of the wait goes first to the disk (headless, the wait's frames are
        // all the wait there is, so they take what a window's real quarter second would hide).
        const auto start = std::chrono::steady_clock::now();
        bool more = StageScene::PrepareStep(budgetSeconds);
        // A window draws the stage's pictures from its first frame and through the first volley:
        // they are read now rather than each when first drawn. Headless, only a picture asked
        // for is read.
        AddressableManager* am = AddressableManager::Instance();
        engine::Application* app = engine::Application::Current();
        if (am && app && !app->isHeadless()) {
            double left = budgetSeconds -
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (left > 0.0) more = am->DecodePictures(left) || more;
        }
        return more;
    };
    hooks.signIn = [] {
        if (UserManager* user = UserManager::Instance()) user->SignIn();
    };
    hooks.highestStage = [] {
        UserManager* user = UserManager::Instance();
        return user ? user->Stage() : 1;
    };
    hooks.stageToResume = [] { return GameScene::StageToResume(); };
    hooks.setCurrencyStage = [](int stage) { GameScene::CurrencyStage = stage; };
    hooks.leaveStage = [] { GameScene::IsActive = false; };
    hooks.runningStageItems = []() -> std::optional<StageItemUse> {
        GameScene* g = GameScene::Instance();
        if (!g) return std::nullopt;
        return StageItemUse{g->m_stageNumber, g->fb_itemAddCount, g->fb_itemBackCount, g->fb_itemLineCount,
                            g->fb_itemRocketCount};
    };
    hooks.clearScreens = [] {
        if (UIManager* ui = UIManager::Instance()) ui->Clear();
    };
    hooks.changeScene = [](const std::string& scene) {
        if (UIManager* ui = UIManager::Instance())
            ui->ChangeScene(scene);
        else
            engine::SceneManager::LoadScene(scene);
    };
    hooks.playtime = [] {
        TimeManager* clock = TimeManager::Instance();
        return clock ? clock->Playtime() : 0;
    };
    VendorPanel::Texts = vendorText;
    GameServicesSignIn::SetPanel(GameServicesSignIn::LocalPanel());
    IntroScene::Register();
    AgreePopup::RegisterScene();
    LoadingScene::Register();
    MoreScene::Register();
    StageScene::Register();
}
