#pragma once
// The platform's game-services sign-in and its cloud authentication, as the game reaches them.
//
// On a phone these are the store's game services (an interactive sign-in that hands out one-use
// server access codes) and a cloud authentication service that turns such a code into a stable user
// ID. On the desktop a local stand-in does both for real: the interactive sign-in shows a panel
// naming the local player (the game installs LocalPanel through SetPanel; without a panel it
// answers at once as if the player had accepted), each sign-in issues a fresh random access code, and the
// cloud authentication maps the codes it issued to this installation's own local player, whose user ID is
// made once and kept in "local-player.json" in the data folder (so it is stable for a data folder). Tests
// choose every outcome through SetForTests.
//
// Every `done` callback runs on a later frame on the main thread (through the engine's routine
// pump), never inside the call.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class GameServicesSignIn {
  public:
    enum class Status { Success, Canceled, Failed };
    /// The outcome of the cloud authentication's sign-in.
    enum class CloudStatus { Done, Canceled, Faulted };

    /// Interactive sign-in to the game services.
    static void Authenticate(std::function<void(Status)> done);
    static bool IsAuthenticated();
    /// A fresh one-use server access code ("" when the platform gives none).
    static void RequestServerSideAccess(std::function<void(const std::string& code)> done);
    /// Signs out of the game services.
    static void SignOut();

    /// Activates the game services for this run (the server layer does it at start-up); once.
    static void Activate();
    static bool IsActivated();
    /// Starts the cloud services in `environment` ("production" for players); `done` runs on a
    /// later frame with whether they started. Start-up does not wait for it. The local cloud needs
    /// nothing started, so this only records the environment; a second call while one runs or
    /// after one succeeded does nothing.
    static void InitializeCloud(const std::string& environment, std::function<void(bool)> done = nullptr);
    /// The environment the cloud services started in; empty before they did.
    static std::string CloudEnvironment();

    /// Whether the cloud authentication service can be reached at all.
    static bool CloudAvailable();
    /// Signs in to the cloud authentication with a credential made from `accessCode`.
    static void CloudSignInWithCredential(const std::string& accessCode,
                                          std::function<void(CloudStatus)> done);
    /// The current cloud user's ID; empty when there is no current user.
    static std::string CloudUserId();

    /// Achievements: opened or unlocked only while authenticated (the stand-in records them).
    static void ShowAchievements();
    static void UnlockAchievement(const std::string& id);

    /// The sign-in panel: asked to show itself with the local player's name, it calls `answer`
    /// with true (sign in) or false (cancel). Installed by the game; empty = accept at once.
    using Panel = std::function<void(const std::string& playerName, std::function<void(bool)> answer)>;
    static void SetPanel(Panel panel);
    /// The stand-in's own panel (a vendor screen naming the player, with sign-in and cancel
    /// buttons), for the game to install.
    static Panel LocalPanel();
    static constexpr const char* kSignInPanel = "GameServicesSignIn";
    static constexpr const char* kAcceptButton = "SignInAcceptButton";
    static constexpr const char* kCancelButton = "SignInCancelButton";

    /// What the stand-in answers, for tests. Unset fields behave normally.
    struct TestAnswers {
        std::optional<Status> authenticate;  // skips the panel
        bool noAccessCode = false;           // RequestServerSideAccess gives ""
        bool cloudUnavailable = false;
        std::optional<CloudStatus> cloud;   // Canceled or Faulted
        bool noCloudUser = false;           // Done, but no current user afterwards
        std::optional<std::string> userId;  // another local player
        bool cloudInitStalls = false;       // InitializeCloud never completes
    };
    static void SetForTests(std::optional<TestAnswers> answers);
    /// Achievements unlocked so far in this run (the stand-in's record).
    static const std::vector<std::string>& UnlockedAchievements();
    /// Forgets the sign-in state and the issued codes (a new run).
    static void Reset();
};
