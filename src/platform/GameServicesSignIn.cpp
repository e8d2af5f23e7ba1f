/*
 * Plays the part of a phone's game services and cloud sign-in on one machine. The calls form a
 * chain: Authenticate sets the signed-in flag, RequestServerSideAccess then issues a code tied to
 * the local player, and CloudSignInWithCredential trades that code for the current cloud user.
 * This state lives in a system of the current application, while the panel, test answers and
 * achievements are static and outlast it. Results are queued for the system's next PreUpdate;
 * without a current application the requests return and their callbacks never run.
 */
#include "platform/GameServicesSignIn.h"

#include <openssl/rand.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "platform/DataFolder.h"
#include "platform/JsonFile.h"
#include "platform/VendorPanel.h"

namespace {
constexpr const char* kPlayerFile = "local-player.json";
const engine::Color kPanelAccent = engine::Color::FromRGBA8(61, 203, 110);

// Two digits per byte, high half first, so byte 0x3F becomes "3f" and 12 bytes give 24 characters.
// A failed random source gives an empty string.
std::string randomHex(size_t bytes) {
    std::vector<unsigned char> b(bytes);
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) return {};
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : b) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// The stand-in's state for one application: the callbacks waiting for the next frame, the codes
// issued in this run, the cloud's current user.
class LocalGameServices final : public engine::EngineSystem {
  public:
    explicit LocalGameServices(engine::Application&) {}
    void PreUpdate() override {
        // The queue is emptied before the callbacks run, so one that calls Later adds to a fresh
        // queue and waits for the next PreUpdate. Looping over queue_ itself would break when such
        // a call made the vector grow.
        auto due = std::move(queue_);
        queue_.clear();
        for (auto& f : due) f();
    }
    void Later(std::function<void()> f) { queue_.push_back(std::move(f)); }

    bool authenticated = false;
    bool activated = false;
    bool cloudStarting = false;
    std::string cloudEnvironment;
    std::map<std::string, std::string> issued;  // access code -> user ID
    std::string cloudUser;

  private:
    std::vector<std::function<void()>> queue_;
};

struct Shared {
    GameServicesSignIn::Panel panel;
    std::optional<GameServicesSignIn::TestAnswers> answers;
    std::vector<std::string> achievements;
};
Shared& shared() {
    static Shared s;
    return s;
}

LocalGameServices* services() {
    engine::Application* app = engine::Application::Current();
    return app ? &app->GetSystem<LocalGameServices>() : nullptr;
}

// This data folder's local player, made on first use.
std::string localPlayerId() {
    // Order of preference: a test's user ID, a fixed name when there is no data folder to keep one
    // in, the stored ID, then a new one.
    if (shared().answers && shared().answers->userId) return *shared().answers->userId;
    if (DataFolder::Path().empty()) return "local-player";
    auto file = DataFolder::Path() / kPlayerFile;
    JsonFile::Loaded loaded = JsonFile::Load(file);
    if (loaded.status == JsonFile::Status::Ok) {
        auto it = loaded.object.find("user_id");
        if (it != loaded.object.end() && it->is_string() && !it->get<std::string>().empty())
            return it->get<std::string>();
    }
    std::string id = "local-" + randomHex(12);
    bool bad = loaded.status == JsonFile::Status::Bad;
    if (!JsonFile::SaveOver(file, nlohmann::json{{"user_id", id}}, bad))
        engine::Log::Error("GameServicesSignIn - the local player cannot be kept in the data folder");
    return id;
}
}  // namespace

void GameServicesSignIn::Authenticate(std::function<void(Status)> done) {
    LocalGameServices* s = services();
    if (!s) return;
    // The application is looked up again here because a panel may answer long after Authenticate
    // returned. The flag changes at once, before done is told, and any outcome but Success also
    // ends an earlier sign-in.
    auto finish = [done](Status status) {
        if (LocalGameServices* s = services()) {
            s->authenticated = status == Status::Success;
            s->Later([done, status] {
                if (done) done(status);
            });
        }
    };
    if (shared().answers && shared().answers->authenticate) return finish(*shared().answers->authenticate);
    if (!shared().panel) return finish(Status::Success);
    shared().panel(localPlayerId(),
                   [finish](bool accepted) { finish(accepted ? Status::Success : Status::Canceled); });
}

bool GameServicesSignIn::IsAuthenticated() {
    LocalGameServices* s = services();
    return s && s->authenticated;
}

void GameServicesSignIn::RequestServerSideAccess(std::function<void(const std::string&)> done) {
    LocalGameServices* s = services();
    if (!s) return;
    std::string code;
    // Without a sign-in the code stays empty and done still receives that empty string. The player
    // is looked up when the code is issued, so the code keeps that user even if a test changes
    // userId later.
    if (s->authenticated && !(shared().answers && shared().answers->noAccessCode)) {
        code = "code-" + randomHex(16);
        s->issued[code] = localPlayerId();
    }
    s->Later([done, code] {
        if (done) done(code);
    });
}

void GameServicesSignIn::SignOut() {
    if (LocalGameServices* s = services()) {
        s->authenticated = false;
        s->cloudUser.clear();
    }
}

void GameServicesSignIn::Activate() {
    LocalGameServices* s = services();
    if (!s || s->activated) return;
    s->activated = true;
    engine::Log::Info("GameServicesSignIn - game services activated");
}

bool GameServicesSignIn::IsActivated() {
    LocalGameServices* s = services();
    return s && s->activated;
}

void GameServicesSignIn::InitializeCloud(const std::string& environment, std::function<void(bool)> done) {
    LocalGameServices* s = services();
    // One start at a time, and none after a success until Reset: a call turned away here drops its
    // done without running it.
    if (!s || s->cloudStarting || !s->cloudEnvironment.empty()) return;
    s->cloudStarting = true;
    // Leaves cloudStarting set, so later calls are turned away too until Reset clears it.
    if (shared().answers && shared().answers->cloudInitStalls) return;
    s->Later([environment, done] {
        LocalGameServices* s = services();
        if (!s) return;
        s->cloudStarting = false;
        s->cloudEnvironment = environment;
        engine::Log::Info("GameServicesSignIn - cloud services started in {0}", environment);
        if (done) done(true);
    });
}

std::string GameServicesSignIn::CloudEnvironment() {
    LocalGameServices* s = services();
    return s ? s->cloudEnvironment : std::string();
}

bool GameServicesSignIn::CloudAvailable() {
    return !(shared().answers && shared().answers->cloudUnavailable);
}

void GameServicesSignIn::CloudSignInWithCredential(const std::string& accessCode,
                                                   std::function<void(CloudStatus)> done) {
    LocalGameServices* s = services();
    if (!s) return;
    CloudStatus status = CloudStatus::Done;
    if (shared().answers && shared().answers->cloud) status = *shared().answers->cloud;
    auto it = s->issued.find(accessCode);
    // This check comes after the test's answer and overrides it: an unknown code is Faulted even
    // when the test asked for Canceled.
    if (it == s->issued.end()) status = CloudStatus::Faulted;  // a code this platform never issued
    // Only a Done outcome spends the code. After Canceled or a forced Faulted it stays in issued
    // and can be tried again, and the current cloud user is left as it was. The user ID is copied
    // out before erase makes the iterator invalid.
    if (status == CloudStatus::Done) {
        s->cloudUser = shared().answers && shared().answers->noCloudUser ? std::string() : it->second;
        s->issued.erase(it);  // one use
    }
    s->Later([done, status] {
        if (done) done(status);
    });
}

std::string GameServicesSignIn::CloudUserId() {
    LocalGameServices* s = services();
    return s ? s->cloudUser : std::string();
}

void GameServicesSignIn::ShowAchievements() {
    if (IsAuthenticated()) engine::Log::Info("GameServicesSignIn - achievements are shown by the platform");
}

void GameServicesSignIn::UnlockAchievement(const std::string& id) {
    // Repeats are not filtered: unlocking one id twice records it twice.
    if (IsAuthenticated()) shared().achievements.push_back(id);
}

void GameServicesSignIn::SetPanel(Panel panel) {
    shared().panel = std::move(panel);
}

GameServicesSignIn::Panel GameServicesSignIn::LocalPanel() {
    return [](const std::string& playerName, std::function<void(bool)> answer) {
        // One answer per panel: the first button wins, the panel goes at once.
        auto once = std::make_shared<std::function<void(bool)>>(std::move(answer));
        // The buttons' callbacks are built before Open returns the panel's root, so they share
        // this cell and it is filled afterwards.
        auto root = std::make_shared<engine::GameObject*>(nullptr);
        auto reply = [once, root](bool accepted) {
            if (*root) VendorPanel::Close(*root);
            *root = nullptr;
            // The stored answer is taken out before it is called, so a second press, or one made
            // from inside the answer, finds nothing left to call.
            if (auto a = std::exchange(*once, {})) a(accepted);
        };
        VendorPanel::Parts parts =
            VendorPanel::Open(kSignInPanel, VendorText::SignInTitle, VendorText::SignInBody,
                              {{kAcceptButton, VendorText::SignInAccept, [reply] { reply(true); }},
                               {kCancelButton, VendorText::SignInCancel, [reply] { reply(false); }}},
                              kPanelAccent);
        *root = parts.root;
        if (parts.body) parts.body->text = VendorPanel::Say(VendorText::SignInBody, parts.body, playerName);
    };
}
void GameServicesSignIn::SetForTests(std::optional<TestAnswers> answers) {
    shared().answers = std::move(answers);
}
const std::vector<std::string>& GameServicesSignIn::UnlockedAchievements() {
    return shared().achievements;
}

// The panel and the test answers are left in place, so a new run behaves as the last one was set
// up.
void GameServicesSignIn::Reset() {
    if (LocalGameServices* s = services()) {
        s->authenticated = false;
        s->activated = false;
        s->cloudStarting = false;
        s->cloudEnvironment.clear();
        s->issued.clear();
        s->cloudUser.clear();
    }
    shared().achievements.clear();
}
