/*
 * Drives start-up as one coroutine that takes its steps in a fixed order, each beginning only when
 * the one before has finished or been given up. The game's services, sign-in and warm-up are
 * reached through hooks in AppHooks, and an unset hook is skipped. The consent answer comes back
 * through a static flag that the coroutine polls, while StartupClock is given marks and waits
 * along the way.
 */
#include "app/IntroScene.h"

#include <cmath>
#include <locale>

#include "app/Adapter.h"
#include "app/AnalyticsUtility.h"
#include "app/AppHooks.h"
#include "app/SceneBackdrop.h"
#include "app/StartupClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "platform/CrossPromotion.h"
#include "platform/DeviceTools.h"
#include "platform/PlayerPrefs.h"
#include "platform/Settings.h"

void IntroScene::Register() {
    engine::SceneManager::Register(kSceneName, [] {
        SceneBackdrop::Build();
        auto* intro = engine::GameObject::Create("Intro")->AddComponent<IntroScene>();
        float limit = Settings::GetFloat("startupReadySeconds", kDefaultReadyTimeout);
        // NaN would fail the deadline comparison at once and infinity would never let it expire,
        // so both are replaced, as are zero and negative values.
        if (!std::isfinite(limit) || limit <= 0.f) {
            engine::Log::Warning("IntroScene - setting startupReadySeconds must be above 0; {0} used",
                                 kDefaultReadyTimeout);
            limit = kDefaultReadyTimeout;
        }
        intro->readyTimeoutSeconds = limit;
    });
}

void IntroScene::Start() {
    StartCoroutine(sequence());
}

engine::Routine IntroScene::waitForServices() {
    // Fixed once, before the polling: entered at 3.2 s with a limit of 10, the wait gives up at
    // 13.2 s. Changing the field later moves only the number in the log.
    const double deadline = engine::Time::realtimeAsDouble() + readyTimeoutSeconds;
    // A service without a ready check counts as ready, so with no checks at all the loop ends
    // without costing a frame.
    auto allReady = [] {
        for (const StartupService& s : AppHooks::Get().services)
            if (s.ready && !s.ready()) return false;
        return true;
    };
    while (!allReady() && engine::Time::realtimeAsDouble() < deadline) co_await engine::NextFrame{};
    // Runs after success as well as after a timeout; asking each check again is what singles out
    // the services to name, and nothing is logged when all are ready.
    for (const StartupService& s : AppHooks::Get().services)
        if (s.ready && !s.ready())
            engine::Log::Error("IntroScene - {0} did not report ready within {1} s; starting without it",
                               s.name, readyTimeoutSeconds);
    m_servicesReady = true;
}

engine::Routine IntroScene::sequence() {
    // 1. Numbers and dates format the same on every device.
    std::locale::global(std::locale::classic());
    // 2.
    double since = StartupClock::Now();
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    StartupClock::Waited(since);
    // 3. Every service, without waiting between them.
    s_waitingConsent = true;
    StartupClock::Mark(StartupClock::ServicesStarted);
    for (const StartupService& s : AppHooks::Get().services)
        if (s.initialise) s.initialise();
    // 4.
    co_await waitForServices();
    StartupClock::Mark(StartupClock::ServicesReady);
    // 5.
    const AppHooks& hooks = AppHooks::Get();
    if (PlayerPrefs::GetInt("QRV_SIGNIN", 1) == 1 && hooks.signIn) hooks.signIn();
    // The start is taken afresh for each wait, so the intervals handed to StartupClock do not
    // overlap; OutsideWaits subtracts them one by one and relies on that.
    since = StartupClock::Now();
    co_await engine::NextFrame{};
    StartupClock::Waited(since);
    // 6.
    AnalyticsUtility::SendEventOnce("First_Login", "QRV_LOGIN");
    AnalyticsUtility::SendEventOnce("Load_Ci", "QRV_CI");
    // 7.
    if (DeviceTools::IsKorean() && PlayerPrefs::GetInt("QRV_AGREE_INFO", 0) == 0) {
        // This exit never reaches the consent step, so the flag is cleared here; otherwise
        // IsWaitingConsent() would stay true after the sequence has ended.
        s_waitingConsent = false;
        engine::SceneManager::LoadScene(kAgreeScene);
        co_return;
    }
    // 8.
    StartupClock::Mark(StartupClock::ConsentAsked);
    // Without an adapter no callback will come, so the else branch clears the flag itself;
    // otherwise the WaitUntil below would never end.
    if (Adapter* adapter = Adapter::Instance())
        adapter->UMPInit([] { s_waitingConsent = false; });
    else
        s_waitingConsent = false;
    since = StartupClock::Now();
    co_await engine::WaitUntil([] { return !s_waitingConsent; });
    StartupClock::Mark(StartupClock::ConsentAnswered);
    // 9. What the stage will want first is readied meanwhile, off the main thread.
    if (hooks.warmUp) hooks.warmUp();
    co_await engine::WaitForSeconds(kSettleSeconds);
    co_await engine::NextFrame{};
    // Counts the consent answer, the settling time and the last frame as one wait.
    StartupClock::Waited(since);
    StartupClock::Mark(StartupClock::IntroDone);
    // 10.
    CrossPromotion* promo = CrossPromotion::Get();
    Adapter* adapter = Adapter::Instance();
    if (promo && promo->IsDue() && adapter)
        adapter->Send(MESSAGE::MOREGAME, std::string(kLoadingScene));
    else
        engine::SceneManager::LoadScene(kLoadingScene);
}
