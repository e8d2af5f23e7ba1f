#pragma once
// The first scene, "00_Intro": the start-up sequence. In this order: the invariant number format;
// two frames; every service of AppHooks::services initialised without waiting between them; a
// wait until the services with a ready check report ready (at most `readyTimeoutSeconds` of real
// time: a service still not ready then is logged by name and start-up goes on without it); the
// automatic sign-in when "QRV_SIGNIN" (default 1) is 1; a frame; the first-run analytics events;
// then the terms agreement ("AgreeScene") on a Korean device that has not agreed, which ends the
// sequence here, or else the privacy-consent flow (waited for), 2 seconds of game time and a
// frame (while AppHooks::warmUp readies on other threads what the stage wants first), and the cross-promotion
// page when it is due (closing it loads "04_Loading") or straight "04_Loading".
//
// The sequence runs once per load of the scene (again after a sign-out); each service guards its
// own re-initialisation.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class IntroScene : public engine::Behaviour {
  public:
    static constexpr const char* kSceneName = "00_Intro";
    static constexpr const char* kAgreeScene = "AgreeScene";
    static constexpr const char* kLoadingScene = "04_Loading";
    /// Game seconds between the consent flow and the next scene.
    static constexpr float kSettleSeconds = 2.f;
    /// Default of the setting "startupReadySeconds".
    static constexpr float kDefaultReadyTimeout = 10.f;

    /// Real seconds the sequence waits for its services (the setting "startupReadySeconds").
    float readyTimeoutSeconds = kDefaultReadyTimeout;

    /// Registers the scene.
    static void Register();
    /// The sequence waits for the consent flow.
    static bool IsWaitingConsent() { return s_waitingConsent; }
    /// The last sequence has passed its service wait (true also when it gave up waiting).
    bool servicesReady() const { return m_servicesReady; }

  protected:
    void Start() override;

  private:
    engine::Routine sequence();
    engine::Routine waitForServices();

    bool m_servicesReady = false;
    // Set while the sequence waits for the consent callback; the callback may outlive the scene.
    static inline bool s_waitingConsent = false;
};
