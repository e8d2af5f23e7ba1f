// Brick Volley: command line entry. Every run goes through the game's start-up ("00_Intro" to
// "02_Game"), so the profile is loaded and every change to it is saved; headless runs answer the
// start-up's forms through the UI as a player would. `--help` lists every flag.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AddressableManager.h"
#include "app/GameLayers.h"
#include "app/IntroScene.h"
#include "app/LoadingScene.h"
#include "app/StartupClock.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteGallery.h"
#include "engine/ui/Gallery.h"
#include "online/RankingPopup.h"
#include "platform/DataFolder.h"
#include "profile/Item.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/GameServices.h"
#include "stage/StageRun.h"
#include "stage/StageScene.h"
#include "stage/balls/BallFlightAudit.h"
#include "stage/bot/AutoPlayer.h"
#include "stage/bot/FormAnswerer.h"
#include "stage/screen/PopupPreview.h"
#include "stage/screen/TextChecker.h"
#include "ui/CityBackground.h"
#include "ui/LocalizationType.h"
#include "ui/NoticePopup.h"
#include "ui/ScreenshotLanguage.h"
#include "ui/UIManager.h"

namespace {
struct Options {
    bool headless = false;
    bool windowed = false;
    bool autoplay = false;
    bool fire = false;
    bool paused = false;
    bool startupReport = false;
    bool checkTexts = false;
    int stars = -1;
    std::string popup;
    std::string lang;
    std::optional<Item::Type> item;
    std::string panel;
    /// --stage was given, with or without a number.
    bool stageGiven = false;
    int frames = -1;
    /// --wait: seconds of real time for network answers, before and after the popup.
    int waitSeconds = 0;
    /// --tab stars: the ranking popup's star tab.
    bool starTab = false;
    int width = 720;
    int height = 1280;
    /// The stage named by --stage N; -1: the player's current stage.
    int stage = -1;
    int firstStage = -1;
    int lastStage = -1;
    std::optional<float> aim;
    std::optional<uint32_t> seed;
    std::string scene;
    std::string screenshot;
    std::string dataDir;
};

/// Exit codes: 0 done, 1 the run failed (no window, a stage that did not open, a picture that
/// could not be written), 2 the command line was wrong, 3 the bot left stages unfinished.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitStuck = 3;
/// Frames a stand-in's screen is shown before its picture (a rewarded advert's countdown has run).
constexpr int kPanelFrames = 40;
/// Simulated seconds a headless run may take to reach the stage's first turn.
constexpr float kReachStageSeconds = 60.f;

constexpr const char* kUsage =
    "usage: brickvolley [--stage [N]] [--headless] [--frames N] [--scene NAME] [--seed N] [--data-dir DIR]\n"
    "                   [--autoplay [--stages A-B]]\n"
    "                   [--screenshot FILE.png [--windowed] [--aim DEG [--fire]] [--paused] [--width W] "
    "[--height H]]\n"
    "                   [--popup NAME [--stars N]] [--lang CODE] [--item ball|clean|rocket|undo]\n"
    "                   [--panel interstitial|rewarded|consent|more|banner|mrec|signin] [--wait S] [--tab "
    "weekly|stars] "
    "[--check-texts]\n";

constexpr const char* kHelp =
    "Brick Volley: aim, release, and break every block before it reaches the bottom.\n"
    "Every run starts the game as a player does (\"00_Intro\", the agreement and consent forms when\n"
    "they are due, \"04_Loading\") and opens the player's current stage in \"02_Game\".\n"
    "\n"
    "  --stage [N]        open stage N; without N, the player's current stage\n"
    "  --headless         run without a window: with --stage, print what the stage is and exit;\n"
    "                     otherwise run --frames frames from the stage's first turn\n"
    "  --frames N         frames to run once the stage waits for its first aim (headless), or in all\n"
    "  --autoplay         the bot plays; with --headless one line per stage and a summary\n"
    "  --stages A-B       with --autoplay: play stages A to B (or just A); clears are saved\n"
    "  --screenshot F.png write a PNG of the stage (headless unless --windowed) and exit\n"
    "  --aim DEG          with --screenshot: hold an aim DEG degrees right of straight up (-90..90)\n"
    "  --fire             with --aim: release it, so the picture shows the volley in flight\n"
    "  --paused           with --screenshot and --aim: press the back key and answer its quit\n"
    "                     question with Cancel, so the picture shows the pause panel (a stage\n"
    "                     waiting for its first aim does not pause)\n"
    "  --item NAME        with --screenshot: use the item NAME (ball, clean, rocket, undo) for free once\n"
    "                     the stage waits (after the --fire volley), so the picture shows it at work\n"
    "  --popup NAME       with --screenshot: open the popup NAME over the stage (\"GameResult\",\n"
    "                     \"FailPopup\", \"OptionPopup\", ...)\n"
    "  --stars N          with --popup GameResult: the result's stars (1..3), 0 its failed form\n"
    "  --lang CODE        with --screenshot: the texts in language CODE (ko en ja zhs zht ru fr de\n"
    "                     es pt it tr hi th id vi); the player's own choice is kept\n"
    "  --panel NAME       with --screenshot: show a platform stand-in's own screen over the stage:\n"
    "                     interstitial, rewarded (its countdown), consent (the form), more (the\n"
    "                     cross-promotion page), banner or mrec (the medium rectangle), signin (the\n"
    "                     game services' sign-in panel); the terms agreement is --scene AgreeScene\n"
    "  --tab stars        with --popup RankingPopup: the star ranking's tab (weekly by default)\n"
    "  --wait S           with --screenshot: S seconds of real time once the stage is open and again\n"
    "                     after --popup, for the game server's answers (sign-in, cloud save, rankings)\n"
    "  --windowed         with --screenshot: capture the window at its drawable size\n"
    "  --width W          headless screen and picture width in pixels (default 720)\n"
    "  --height H         headless screen and picture height in pixels (default 1280)\n"
    "  --scene NAME       open this scene instead of the start-up (see the list below)\n"
    "  --data-dir DIR     where the profile and preferences live (default: the user's data folder)\n"
    "  --seed N           seed of the game's random numbers (window: from the clock; headless: fixed)\n"
    "  --startup-report   start, and print when the first frame, the first frame of \"02_Game\" and\n"
    "                     the first frame that takes the player's aim were drawn (seconds from the\n"
    "                     process start); waited: the wall time of the start-up's prescribed waits\n"
    "                     up to then (its frames, the consent answer, the intro's 2 s, the loading\n"
    "                     and opening pauses); frame_pacing: a window's 60-a-second frame cap\n"
    "                     sleeping outside those waits; ours_between_waits: the rest between the\n"
    "                     first frame and the aim, the game's own work. Headless, frames advance a\n"
    "                     fixed clock, so a wait costs only the work of its frames: work done in\n"
    "                     the frames while a wait runs counts as that wait, as a device's real\n"
    "                     wait would hide it; work in frames outside the waits is ours\n"
    "  --check-texts      open every screen and popup in all sixteen languages (headless, in a\n"
    "                     throwaway data folder unless --data-dir is given) and report each label\n"
    "                     whose text is missing, has a character no font draws, overflows its box\n"
    "                     or is drawn under the legible floor; the last line counts them, and the\n"
    "                     exit code is 1 when there is any\n"
    "  --help             this text\n"
    "\n"
    "Exit codes: 0 done, 1 the run failed, 2 a wrong command line, 3 the bot left stages unfinished.\n";

bool parseWhole(const char* text, long max, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end || v < 0 || v > max) return false;
    out = v;
    return true;
}

/// "7" or "1-10".
bool parseRange(const std::string& text, int& first, int& last) {
    size_t dash = text.find('-');
    long a = 0, b = 0;
    if (dash == std::string::npos) {
        if (!parseWhole(text.c_str(), 1000000, a) || a < 1) return false;
        first = last = static_cast<int>(a);
        return true;
    }
    if (!parseWhole(text.substr(0, dash).c_str(), 1000000, a) ||
        !parseWhole(text.substr(dash + 1).c_str(), 1000000, b))
        return false;
    if (a < 1 || b < a) return false;
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return true;
}

bool endsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    return std::equal(tail.rbegin(), tail.rend(), s.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

/// One line saying what is wrong; false.
bool refuse(const std::string& reason) {
    std::fprintf(stderr, "brickvolley: %s\n", reason.c_str());
    return false;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                refuse(std::string("missing value after ") + what);
                return nullptr;
            }
            return argv[++i];
        };
        // A whole number from `min` to `max`.
        auto number = [&](const char* what, int& out, long min, long max = 1000000) {
            const char* v = next(what);
            if (!v) return false;
            long n = 0;
            if (parseWhole(v, max, n) && n >= min) {
                out = static_cast<int>(n);
                return true;
            }
            return refuse(std::string(what) + " takes a whole number from " + std::to_string(min) + ", not " +
                          v);
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--windowed") {
            o.windowed = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--fire") {
            o.fire = true;
        } else if (a == "--paused") {
            o.paused = true;
        } else if (a == "--startup-report") {
            o.startupReport = true;
        } else if (a == "--check-texts") {
            o.checkTexts = true;
        } else if (a == "--frames") {
            if (!number("--frames", o.frames, 0)) return false;
        } else if (a == "--tab") {
            const char* v = next("--tab");
            if (!v) return false;
            if (std::string(v) != "weekly" && std::string(v) != "stars")
                return refuse(std::string("--tab takes weekly or stars, not ") + v);
            o.starTab = std::string(v) == "stars";
        } else if (a == "--wait") {
            if (!number("--wait", o.waitSeconds, 0, 600)) return false;
        } else if (a == "--width") {
            if (!number("--width", o.width, 1, 16384)) return false;
        } else if (a == "--height") {
            if (!number("--height", o.height, 1, 16384)) return false;
        } else if (a == "--stage") {
            o.stageGiven = true;
            // Without a number: the player's current stage.
            if (i + 1 < argc && argv[i + 1][0] != '-' && !number("--stage", o.stage, 1)) return false;
        } else if (a == "--seed") {
            int s = 0;
            if (!number("--seed", s, 0, 0x7fffffff)) return false;
            o.seed = static_cast<uint32_t>(s);
        } else if (a == "--stages") {
            const char* v = next("--stages");
            if (!v) return false;
            if (!parseRange(v, o.firstStage, o.lastStage))
                return refuse(std::string("--stages takes N or A-B (1 <= A <= B), not ") + v);
        } else if (a == "--aim") {
            const char* v = next("--aim");
            if (!v) return false;
            char* end = nullptr;
            float deg = std::strtof(v, &end);
            if (end == v || *end || !(deg >= -90.f && deg <= 90.f))
                return refuse(std::string("--aim takes degrees from -90 to 90, not ") + v);
            o.aim = deg;
        } else if (a == "--item") {
            const char* v = next("--item");
            if (!v) return false;
            const std::string name = v;
            const std::pair<const char*, Item::Type> items[] = {{"ball", Item::Type::Ball},
                                                                {"clean", Item::Type::Clean},
                                                                {"rocket", Item::Type::Rocket},
                                                                {"undo", Item::Type::Undo}};
            for (const auto& [itemName, type] : items)
                if (name == itemName) o.item = type;
            if (!o.item) return refuse("--item takes ball, clean, rocket or undo, not " + name);
        } else if (a == "--panel") {
            const char* v = next("--panel");
            if (!v) return false;
            o.panel = v;
            if (o.panel != "interstitial" && o.panel != "rewarded" && o.panel != "consent" &&
                o.panel != "more" && o.panel != "banner" && o.panel != "mrec" && o.panel != "signin")
                return refuse(
                    "--panel takes interstitial, rewarded, consent, more, banner, mrec or signin, not " +
                    o.panel);
        } else if (a == "--stars") {
            if (!number("--stars", o.stars, 0, 3)) return false;
        } else if (a == "--popup" || a == "--lang") {
            const char* v = next(a.c_str());
            if (!v) return false;
            (a == "--popup" ? o.popup : o.lang) = v;
            if (a == "--lang" && std::none_of(std::begin(kAllLanguages), std::end(kAllLanguages),
                                              [&](LocalizationType t) { return LanguageName(t) == o.lang; }))
                return refuse(
                    "--lang takes a language code (ko en ja zhs zht ru fr de es pt it tr hi th id vi), not " +
                    o.lang);
        } else if (a == "--scene" || a == "--screenshot" || a == "--data-dir") {
            const char* v = next(a.c_str());
            if (!v) return false;
            (a == "--scene" ? o.scene : a == "--screenshot" ? o.screenshot : o.dataDir) = v;
        } else if (a == "--help" || a == "-h") {
            std::printf("%s\n%s", kUsage, kHelp);
            std::printf(
                "\nScenes for --scene: 00_Intro, AgreeScene, 04_Loading, 02_Game, MoreScene, "
                "empty, gallery, gallery-sprites, city\n");
            std::exit(0);
        } else {
            return refuse("unknown argument " + a);
        }
    }
    if (!o.screenshot.empty() && !endsWith(o.screenshot, ".png"))
        return refuse("--screenshot writes PNG only: name a .png file, not " + o.screenshot);
    if (o.fire && !o.aim) return refuse("--fire releases an aim: give --aim DEG too");
    if (o.paused && !o.aim)
        return refuse("--paused needs --aim DEG: a stage waiting for its first aim does not pause");
    if ((o.aim || o.paused || !o.popup.empty() || o.item || !o.panel.empty() || o.waitSeconds > 0) &&
        o.screenshot.empty())
        return refuse("--aim, --paused, --item, --popup, --panel and --wait go with --screenshot");
    if (o.firstStage > 0 && o.stage < 0) o.stage = o.firstStage;
    if (o.stage > 0) o.stageGiven = true;
    return true;
}

// The scenes besides the game's own (GameServices registers those).
void registerToolScenes() {
    engine::SceneManager::Register("empty", [] {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0.f, 0.f, -10.f});
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = 6.4f;  // the 720 x 1280 playfield at 100 pixels per unit
        cam->fixedAspect = 9.f / 16.f;
    });
    engine::SpriteGallery::Register();  // "gallery-sprites": the renderer on its own
    engine::Gallery::Register();        // "gallery": every widget and a line of text per language
    CityBackground::RegisterScene();    // "city": the background of the popups on its own
}

void listScenes(engine::Application& app) {
    std::string names;
    for (const auto& [name, builder] : app.sceneState().builders) names += (names.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "brickvolley: registered scenes: %s\n", names.c_str());
}

/// The run goes through a stage: the start-up, or the play scene opened directly.
bool reachesStage(const std::string& scene) {
    return scene == StageScene::kSceneName || scene == "00_Intro" || scene == LoadingScene::kSceneName;
}

/// Runs until the opened stage waits for the player (or gives up after `seconds`).
bool runUntilIdle(engine::Application& app, float seconds) {
    return app.RunUntil(
        [] {
            GameScene* g = GameScene::Instance();
            return g && g->status() == GameStatus::IDLE;
        },
        seconds);
}

/// Runs the start-up until the stage waits for its first aim; false with a log line when it
/// does not get there.
bool reachStage(engine::Application& app) {
    if (runUntilIdle(app, kReachStageSeconds)) return true;
    GameScene* g = GameScene::Instance();
    if (g && g->isMapMissing()) {
        std::fprintf(stderr, "brickvolley: stage %d cannot be played: its map is missing or broken\n",
                     g->m_stageNumber);
        return false;
    }
    std::fprintf(stderr, "brickvolley: the stage did not open (scene %s, status %d)\n",
                 engine::SceneManager::GetActiveSceneName().c_str(), g ? static_cast<int>(g->status()) : -1);
    return false;
}

/// The start-up's own waits up to the first aim, in seconds: the intro's frames, its settling
/// time, the loading scene's pause and the stage's two opening pauses, each frame at 60 per second.
double prescribedWaits() {
    constexpr double kFrame = 1.0 / 60.0;
    return 4 * kFrame + IntroScene::kSettleSeconds + LoadingScene::kWaitSeconds +
           2 * GameScene::kOpeningWaitSeconds;
}

/// `--startup-report`: ticks until the stage takes the player's aim, marking the frames on the
/// way, then prints the marks. A window's frames are paced to 60 a second: the frame cap's sleep
/// between the waits (a scene change's frame, say) is the frame rate's, not the game's work, and
/// is told apart as frame_pacing.
int startupReport(engine::Application& app, const engine::SdlBackend* window) {
    const double limit = StartupClock::Now() + kReachStageSeconds;
    std::vector<std::pair<double, double>> sleeps;  // the frame cap's, after the first frame
    while (StartupClock::Now() < limit && !app.isQuitting()) {
        app.Tick();
        const double end = StartupClock::Now();
        if (window && StartupClock::At(StartupClock::FirstFrame))
            sleeps.emplace_back(end - window->lastFrameSleepSeconds(), end);
        StartupClock::Mark(StartupClock::FirstFrame);
        GameScene* g = GameScene::Instance();
        if (g && engine::SceneManager::GetActiveSceneName() == StageScene::kSceneName)
            StartupClock::Mark(StartupClock::FirstGameFrame);
        if (g && g->status() == GameStatus::IDLE) {
            StartupClock::Mark(StartupClock::FirstInputFrame);
            break;
        }
    }
    auto at = [](StartupClock::Moment m) { return StartupClock::At(m).value_or(-1.0); };
    if (at(StartupClock::FirstInputFrame) < 0) {
        std::fprintf(stderr, "brickvolley: the stage never took the player's aim\n");
        return kExitFailed;
    }
    const double first = at(StartupClock::FirstFrame);
    const double input = at(StartupClock::FirstInputFrame);
    // Headless frames advance a fixed clock: there the waits cost only their frames' work.
    const double waited = StartupClock::WaitedSeconds();
    double pacing = 0.0;
    for (const auto& [from, to] : sleeps)
        if (from < input) pacing += StartupClock::OutsideWaits(from, std::min(to, input));
    std::printf(
        "startup %s first_frame=%.4f first_game_frame=%.4f first_input_frame=%.4f prescribed_waits=%.4f "
        "waited=%.4f frame_pacing=%.4f ours_between_waits=%.4f ours=%.4f simulated=%.4f\n",
        app.isHeadless() ? "headless" : "window", first, at(StartupClock::FirstGameFrame), input,
        prescribedWaits(), waited, pacing, input - first - waited - pacing, input - waited - pacing,
        engine::Time::realtimeAsDouble());
    for (int m = 0; m < StartupClock::kCount; ++m)
        if (auto t = StartupClock::At(static_cast<StartupClock::Moment>(m)))
            std::printf("  %-18s %.4f\n", StartupClock::Name(static_cast<StartupClock::Moment>(m)), *t);
    return 0;
}

/// `--headless --stage [N]`: open the stage and say what it is.
int describeStage(engine::Application& app, const Options& opt) {
    if (!reachStage(app)) return kExitFailed;
    // On stdout, so the answer survives a muted log.
    std::printf("%s\n", StageRun::Of(*GameScene::Instance()).DescribeOpening().c_str());
    std::fflush(stdout);
    if (opt.frames > 0) app.RunFrames(opt.frames);
    return 0;
}

/// Brings a stage to the moment of its picture: waiting, holding an aim, with the volley in
/// flight, or paused; runs all frames but the last `keep`. False (with a log line) when it can't.
/// Frames paced at real time for `seconds`, so answers from the network (sign-in, cloud save,
/// leaderboards) arrive as they would while a player looks at the screen.
void waitRealTime(engine::Application& app, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        app.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

bool stageForPicture(engine::Application& app, const Options& opt, int keep) {
    if (!reachStage(app)) return false;
    waitRealTime(app, opt.waitSeconds);
    int after = opt.frames >= 0 ? opt.frames : (opt.fire ? 45 : 2);
    if (opt.aim) {
        AutoPlayer::Settings s;
        s.fixedAim = *opt.aim;
        s.release = opt.fire;
        s.maxVolleys = 1;
        AutoPlayer* bot = AutoPlayer::Install(s);
        bool ready =
            app.RunUntil([bot, &opt] { return opt.fire ? bot->volleys() > 0 : bot->isHoldingAim(); }, 5.f);
        if (!ready) {
            engine::Log::Error("the aim of {0} degrees could not be {1}", *opt.aim,
                               opt.fire ? "fired" : "held");
            return false;
        }
    }
    if (opt.item) {
        // After a fired volley the item waits for the next turn (an undo needs one behind it).
        if (opt.fire && !app.RunUntil(
                            [] {
                                GameScene* g = GameScene::Instance();
                                return g && g->status() == GameStatus::IDLE && g->turn() > 1;
                            },
                            60.f)) {
            engine::Log::Error("the volley did not come home; no item used");
            return false;
        }
        GameScene* g = GameScene::Instance();
        if (!g) return false;
        g->useItem(*opt.item, true, true);
        if (opt.frames < 0) after = 6;
    }
    if (opt.paused) {
        app.InjectKeyPress(engine::KeyCode::Escape);
        app.RunFrames(2);
        // The key pauses and asks whether to leave; "Cancel", as a player would, keeps the pause.
        if (NoticePopup* notice = NoticePopup::Current()) notice->cancelBtnCallback();
    }
    if (!opt.popup.empty()) {
        if (!PopupPreview::Open(opt.popup, opt.stars)) return false;
        waitRealTime(app, opt.waitSeconds);
        if (opt.starTab) {
            UIManager* ui = UIManager::Instance();
            auto* ranking = ui ? dynamic_cast<RankingPopup*>(ui->FindPopup(RankingPopup::kName)) : nullptr;
            if (!ranking) {
                engine::Log::Error("--tab stars needs --popup {0}", RankingPopup::kName);
                return false;
            }
            ranking->ManuallyBtnCallback();
            waitRealTime(app, 1);
        }
        // Long enough for the result popup's stars, gauge and gifts to settle.
        after = std::max(after, opt.frames >= 0 ? opt.frames : 150);
    }
    if (!opt.panel.empty() && !PopupPreview::OpenPanel(app, opt.panel, kPanelFrames)) return false;
    app.RunFrames(std::max(after - keep, 0));
    return true;
}

/// `--headless --autoplay`: every stage of the range (from the player's current stage without
/// one), one line each, then a summary. Each result is recorded in the profile.
int autoplayHeadless(engine::Application& app, const Options& opt) {
    bool opened = app.RunUntil(
        [] {
            GameScene* g = GameScene::Instance();
            return g && g->status() != GameStatus::NONE;
        },
        kReachStageSeconds);
    if (!opened) {
        std::fprintf(stderr, "brickvolley: the start-up did not reach the stage (scene %s)\n",
                     engine::SceneManager::GetActiveSceneName().c_str());
        return kExitFailed;
    }
    int first = GameScene::Instance()->m_stageNumber;
    int last = opt.lastStage > 0 ? opt.lastStage : first;
    AutoPlayer::Summary summary;
    AutoPlayer::Settings settings;
    settings.lastStage = last;  // the last result is left on screen
    BallFlightAudit* audit = BallFlightAudit::Install();
    for (int stage = first; stage <= last; ++stage) {
        // The bot plays through the result popups, which record the result in the profile.
        StageRun run = AutoPlayer::PlayStage(app, stage, settings);
        summary.Add(run);
        std::printf("%s\n", run.Describe().c_str());
        std::fflush(stdout);
    }
    std::printf("%s\n", summary.Describe().c_str());
    std::printf("%s\n", audit->counts().Describe().c_str());
    return summary.stuck == 0 && summary.broken == 0 ? 0 : kExitStuck;
}

/// The bot in the window: it plays through the result popups along its range and leaves after
/// the last stage; it answers the start-up's forms too.
void installAutoPlayer(const Options& opt) {
    AutoPlayer::Settings s;
    s.lastStage = opt.lastStage;
    s.quitAfterLast = true;
    s.leaveGivenUp = true;
    AutoPlayer* bot = AutoPlayer::Install(s);
    bot->OnStageEnd.Add([](const StageRun& run) { engine::Log::Info("{0}", run.Describe()); });
    FormAnswerer::Install();
}

/// `--check-texts`: the text checker's tour, one line per problem and the count last.
int checkTexts(const Options& opt) {
    // The tour plays stages and answers forms: never in the player's own data folder.
    std::string folder = opt.dataDir;
    std::filesystem::path throwaway;
    if (folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "brickvolley-texts-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "brickvolley: no temporary folder for the text check\n");
            return kExitFailed;
        }
        throwaway = folder = pattern;
    }
    DataFolder::SetPath(folder);
    int code = kExitFailed;
    {
        engine::Application app(
            std::make_unique<engine::HeadlessBackend>(engine::Vector2Int{opt.width, opt.height}));
        registerToolScenes();
        GameServices::Install();
        // The checker's own findings are the output; the game's log lines would drown them.
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        TextChecker::Report report = TextChecker::Run(app);
        for (const LabelProblem& p : report.problems) std::printf("%s\n", p.Describe().c_str());
        if (!report.failure.empty()) std::printf("the tour stopped: %s\n", report.failure.c_str());
        std::printf("%s\n", report.Summary().c_str());
        std::fflush(stdout);
        code = report.passed() ? 0 : kExitFailed;
    }
    DataFolder::SetPath({});
    if (!throwaway.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(throwaway, ec);
    }
    return code;
}

uint32_t clockSeed() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

/// SDL was told which video driver to use.
bool driverAsked() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && *asked;
}

/// Why no window can be shown before trying, or empty: no display to open one on.
std::string noDisplayBeforeWindow() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (driverAsked() || (display && *display) || (wayland && *wayland)) return {};
    return "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

/// Why the window that opened shows nothing, or empty: SDL fell back to a driver that draws
/// nowhere without being asked to.
std::string noDisplayAfterWindow() {
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string d = driver ? driver : "";
    if (driverAsked() || (d != "offscreen" && d != "dummy")) return {};
    return "there is no display (SDL could only open its " + d + " video driver)";
}
}  // namespace

int main(int argc, char** argv) {
    GameLayers::Register();
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::fprintf(stderr, "%s", kUsage);
        return kExitUsage;
    }
    if (opt.checkTexts) return checkTexts(opt);
    if (!opt.dataDir.empty()) DataFolder::SetPath(opt.dataDir);

    bool headless = opt.headless || (!opt.screenshot.empty() && !opt.windowed);
    constexpr const char* kHeadlessHint = "; to play without one: brickvolley --headless --autoplay";
    std::unique_ptr<engine::Backend> backend;
    engine::SdlBackend* window = nullptr;
    if (headless) {
        backend = std::make_unique<engine::HeadlessBackend>(engine::Vector2Int{opt.width, opt.height});
    } else {
        std::string why = noDisplayBeforeWindow();
        auto sdl = why.empty() ? engine::SdlBackend::Create() : nullptr;
        if (why.empty() && !sdl) why = "no window could be opened";
        if (why.empty()) why = noDisplayAfterWindow();
        if (!why.empty()) {
            std::fprintf(stderr, "brickvolley: %s%s\n", why.c_str(), kHeadlessHint);
            return kExitFailed;
        }
        window = sdl.get();
        backend = std::move(sdl);
    }

    engine::ApplicationConfig config;
    // The window plays a new game each run; headless runs repeat unless told otherwise.
    config.randomSeed = opt.seed ? *opt.seed : headless ? config.randomSeed : clockSeed();
    engine::Application app(std::move(backend), config);
    if (opt.seed || opt.autoplay) engine::Log::Info("random seed {0}", config.randomSeed);
    // Decoding starts now, on other threads, so nothing of it stands in the start-up's waits.
    AddressableManager::Prefetch(app.assets());
    registerToolScenes();
    GameServices::Install();
    std::string scene = opt.scene.empty() ? std::string("00_Intro") : opt.scene;
    if (opt.stage > 0) LoadingScene::StageOverride = opt.stage;
    if (scene == StageScene::kSceneName) {
        // Opened without the start-up: the profile still comes first.
        if (UserManager* user = UserManager::Instance()) user->Initialize();
        GameScene::CurrencyStage = opt.stage;  // -1: the player's current stage
    }
    // A picture in another language leaves the player's own choice as it was.
    ScreenshotLanguage language(opt.lang);
    // Nothing waits on a form a person has to answer, except a person at the window.
    // A scene opened by name is shown as it is.
    if (headless && opt.scene.empty()) FormAnswerer::Install();
    if (!headless && opt.screenshot.empty() && opt.autoplay) installAutoPlayer(opt);
    if (!engine::SceneManager::LoadSceneNow(scene)) {
        std::fprintf(stderr, "brickvolley: there is no scene %s\n", scene.c_str());
        listScenes(app);
        return kExitUsage;
    }

    const bool stage = reachesStage(scene);
    if (opt.startupReport) return startupReport(app, window);
    if (headless) {
        if (stage && opt.autoplay) return autoplayHeadless(app, opt);
        if (stage && !opt.screenshot.empty())
            return stageForPicture(app, opt, 0) &&
                           engine::Screenshot::Capture(opt.screenshot, {opt.width, opt.height})
                       ? 0
                       : kExitFailed;
        if (stage && opt.stageGiven) return describeStage(app, opt);
        if (stage && !reachStage(app)) return kExitFailed;
        app.RunFrames(opt.frames >= 0 ? opt.frames : 60);
        if (opt.screenshot.empty()) return 0;
        return engine::Screenshot::Capture(opt.screenshot, {opt.width, opt.height}) ? 0 : kExitFailed;
    }
    if (!opt.screenshot.empty()) {
        // Capture the last of N frames in the window, then leave.
        bool written = false;
        window->onScreenshot = [&](const std::string&, bool ok) { written = ok; };
        if (stage) {
            if (!stageForPicture(app, opt, 1)) return kExitFailed;
        } else {
            app.RunFrames((opt.frames > 0 ? opt.frames : 60) - 1);
        }
        window->RequestScreenshot(opt.screenshot);
        app.Tick();
        return written ? 0 : kExitFailed;
    }
    if (opt.frames >= 0) {
        app.RunFrames(opt.frames);
        return 0;
    }
    return app.Run();
}
