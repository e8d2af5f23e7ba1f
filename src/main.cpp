// Brick Volley: command line entry.
//   brickvolley                          play in a window, on the player's current stage
//   brickvolley --stage N                play stage N
//   brickvolley --headless --stage N     open stage N without a window, log what it is, exit
//   brickvolley --autoplay [--stages A-B] [--headless]
//                                        the bot plays (visibly, or headless with one line per stage)
//   brickvolley --screenshot out.png [--stage N] [--aim DEG [--fire]] [--frames N]
//                                        a PNG of the last of N frames (headless unless --windowed)
//   --scene NAME       the scene to open (default: the game's first scene)
//   --aim DEG          with --screenshot: hold an aim DEG degrees right of straight up (left < 0)
//   --fire             with --aim: release it, so the picture shows the volley in flight
//   --paused           with --screenshot: press the back key first, so the picture shows the pause panel
//   --item NAME        with --screenshot: use the item NAME (ball, clean, rocket, undo) for free once the
//                      stage waits (after the --fire volley), so the picture shows it at work
//   --popup NAME       with --screenshot: open the popup NAME over the stage ("GameResult", "FailPopup",
//                      "OptionPopup", ...); --stars N (0..3) picks the result's stars, 0 its failed form
//   --lang CODE        with --screenshot: the texts in language CODE (ko en ja zhs zht ru fr de es pt it
//                      tr hi th id vi); the player's own choice is kept
//   --windowed         with --screenshot: run in the window and capture it at its drawable size
//   --width W --height H   headless screen and screenshot size in pixels (default 720 x 1280)
//   --data-dir DIR     where the profile and preferences live
//   --seed N           seed of the game's random numbers (default: from the clock in the window,
//                      fixed when headless)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteGallery.h"
#include "engine/ui/Gallery.h"
#include "platform/DataFolder.h"
#include "profile/Item.h"
#include "stage/GameScene.h"
#include "stage/StageRun.h"
#include "stage/StageScene.h"
#include "stage/balls/BallFlightAudit.h"
#include "stage/bot/AutoPlayer.h"
#include "stage/screen/PopupPreview.h"
#include "ui/ScreenshotLanguage.h"

namespace {
struct Options {
    bool headless = false;
    bool windowed = false;
    bool autoplay = false;
    bool fire = false;
    bool paused = false;
    int stars = -1;
    std::string popup;
    std::string lang;
    std::optional<Item::Type> item;
    int frames = -1;
    int width = 720;
    int height = 1280;
    int stage = -1;
    int firstStage = -1;
    int lastStage = -1;
    std::optional<float> aim;
    std::optional<uint32_t> seed;
    std::string scene;
    std::string screenshot;
    std::string dataDir;
};

constexpr const char* kUsage =
    "usage: brickvolley [--stage N] [--headless] [--frames N] [--scene NAME] [--seed N] [--data-dir DIR]\n"
    "                   [--autoplay [--stages A-B]]\n"
    "                   [--screenshot FILE.png [--windowed] [--aim DEG [--fire]] [--paused] [--width W] "
    "[--height H]]\n"
    "                   [--popup NAME [--stars N]] [--lang CODE] [--item ball|clean|rocket|undo]\n";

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

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                engine::Log::Error("missing value after {0}", what);
                return nullptr;
            }
            return argv[++i];
        };
        auto number = [&](const char* what, int& out, long max = 1000000) {
            const char* v = next(what);
            long n = 0;
            if (v && parseWhole(v, max, n)) {
                out = static_cast<int>(n);
                return true;
            }
            if (v) engine::Log::Error("{0} takes a whole number, not {1}", what, v);
            return false;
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
        } else if (a == "--frames") {
            if (!number("--frames", o.frames)) return false;
        } else if (a == "--width") {
            if (!number("--width", o.width) || o.width == 0) return false;
        } else if (a == "--height") {
            if (!number("--height", o.height) || o.height == 0) return false;
        } else if (a == "--stage") {
            if (!number("--stage", o.stage) || o.stage == 0) return false;
        } else if (a == "--seed") {
            int s = 0;
            if (!number("--seed", s, 0x7fffffff)) return false;
            o.seed = static_cast<uint32_t>(s);
        } else if (a == "--stages") {
            const char* v = next("--stages");
            if (!v || !parseRange(v, o.firstStage, o.lastStage)) {
                if (v) engine::Log::Error("--stages takes N or A-B (1 <= A <= B), not {0}", v);
                return false;
            }
        } else if (a == "--aim") {
            const char* v = next("--aim");
            if (!v) return false;
            char* end = nullptr;
            float deg = std::strtof(v, &end);
            if (end == v || *end || deg < -90.f || deg > 90.f) {
                engine::Log::Error("--aim takes degrees from -90 to 90, not {0}", v);
                return false;
            }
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
            if (!o.item) {
                engine::Log::Error("--item takes ball, clean, rocket or undo, not {0}", v);
                return false;
            }
        } else if (a == "--stars") {
            if (!number("--stars", o.stars, 3)) return false;
        } else if (a == "--popup" || a == "--lang") {
            const char* v = next(a.c_str());
            if (!v) return false;
            (a == "--popup" ? o.popup : o.lang) = v;
        } else if (a == "--scene" || a == "--screenshot" || a == "--data-dir") {
            const char* v = next(a.c_str());
            if (!v) return false;
            (a == "--scene" ? o.scene : a == "--screenshot" ? o.screenshot : o.dataDir) = v;
        } else if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            std::exit(0);
        } else {
            engine::Log::Warning("unknown argument {0} ignored", a);
        }
    }
    if (o.firstStage > 0 && o.stage < 0) o.stage = o.firstStage;
    return true;
}

// Every scene the binary can open, by name (--scene).
void registerScenes() {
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
    StageScene::Register();             // "02_Game": a stage
}

/// The first scene: the intro once it exists, until then straight into a stage.
std::string chooseScene(const Options& o) {
    if (!o.scene.empty()) return o.scene;
    if (o.stage < 0 && !o.autoplay && engine::SceneManager::IsRegistered("00_Intro")) return "00_Intro";
    return StageScene::kSceneName;
}

void listScenes(engine::Application& app) {
    std::string names;
    for (const auto& [name, builder] : app.sceneState().builders) names += (names.empty() ? "" : ", ") + name;
    engine::Log::Error("registered scenes: {0}", names);
}

bool stageOpen(const std::string& scene) {
    return scene == StageScene::kSceneName;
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

/// `--headless --stage N`: open the stage and say what it is.
int describeStage(engine::Application& app, const Options& opt) {
    if (!runUntilIdle(app, 10.f)) {
        GameScene* g = GameScene::Instance();
        engine::Log::Error("stage {0} did not open (status {1})", GameScene::CurrencyStage,
                           g ? static_cast<int>(g->status()) : -1);
        return 1;
    }
    // On stdout, so the answer survives a muted log.
    std::printf("%s\n", StageRun::Of(*GameScene::Instance()).DescribeOpening().c_str());
    std::fflush(stdout);
    if (opt.frames > 0) app.RunFrames(opt.frames);
    return 0;
}

/// Brings a stage to the moment of its picture: waiting, holding an aim, with the volley in
/// flight, or paused; runs all frames but the last `keep`. False (with a log line) when it can't.
bool stageForPicture(engine::Application& app, const Options& opt, int keep) {
    if (!runUntilIdle(app, 10.f)) {
        engine::Log::Error("stage {0} did not reach its first turn; no screenshot", GameScene::CurrencyStage);
        return false;
    }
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
    if (opt.paused) app.InjectKeyPress(engine::KeyCode::Escape);
    if (!opt.popup.empty()) {
        if (!PopupPreview::Open(opt.popup, opt.stars)) return false;
        // Long enough for the result popup's stars, gauge and gifts to settle.
        after = std::max(after, opt.frames >= 0 ? opt.frames : 150);
    }
    app.RunFrames(std::max(after - keep, 0));
    return true;
}

/// The picture of a stage through the software renderer.
int stageScreenshot(engine::Application& app, const Options& opt) {
    if (!stageForPicture(app, opt, 0)) return 1;
    return engine::Screenshot::Capture(opt.screenshot, {opt.width, opt.height}) ? 0 : 1;
}

/// `--headless --autoplay`: every stage of the range, one line each, then a summary.
int autoplayHeadless(engine::Application& app, const Options& opt) {
    int first = opt.firstStage > 0 ? opt.firstStage : (opt.stage > 0 ? opt.stage : 1);
    int last = opt.lastStage > 0 ? opt.lastStage : first;
    AutoPlayer::Summary summary;
    AutoPlayer::Settings settings;
    settings.lastStage = last;  // the last result is left on screen
    BallFlightAudit* audit = BallFlightAudit::Install();
    for (int stage = first; stage <= last; ++stage) {
        StageRun run = AutoPlayer::PlayStage(app, stage, settings);
        summary.Add(run);
        std::printf("%s\n", run.Describe().c_str());
        std::fflush(stdout);
    }
    std::printf("%s\n", summary.Describe().c_str());
    std::printf("%s\n", audit->counts().Describe().c_str());
    return summary.stuck == 0 ? 0 : 3;
}

/// The bot in the window: it plays through the result popups along its range and leaves after
/// the last stage.
void installAutoPlayer(const Options& opt) {
    AutoPlayer::Settings s;
    s.lastStage = opt.lastStage;
    s.quitAfterLast = true;
    s.leaveGivenUp = true;
    AutoPlayer* bot = AutoPlayer::Install(s);
    bot->OnStageEnd.Add([](const StageRun& run) { engine::Log::Info("{0}", run.Describe()); });
}

uint32_t clockSeed() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}
}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    if (!opt.dataDir.empty()) DataFolder::SetPath(opt.dataDir);

    bool headless = opt.headless || (!opt.screenshot.empty() && !opt.windowed);
    std::unique_ptr<engine::Backend> backend;
    engine::SdlBackend* window = nullptr;
    if (headless) {
        backend = std::make_unique<engine::HeadlessBackend>(engine::Vector2Int{opt.width, opt.height});
    } else {
        auto sdl = engine::SdlBackend::Create();
        if (!sdl) {
            engine::Log::Error("no window could be opened; --headless or --screenshot run without one");
            return 1;
        }
        window = sdl.get();
        backend = std::move(sdl);
    }

    engine::ApplicationConfig config;
    // The window plays a new game each run; headless runs repeat unless told otherwise.
    config.randomSeed = opt.seed ? *opt.seed : headless ? config.randomSeed : clockSeed();
    engine::Application app(std::move(backend), config);
    if (opt.seed || opt.autoplay) engine::Log::Info("random seed {0}", config.randomSeed);
    registerScenes();
    std::string scene = chooseScene(opt);
    if (stageOpen(scene)) GameScene::CurrencyStage = opt.stage;  // -1: the player's current stage
    // A picture in another language leaves the player's own choice as it was.
    ScreenshotLanguage language(opt.lang);
    if (!engine::SceneManager::LoadSceneNow(scene)) {
        listScenes(app);
        return 2;
    }

    if (headless) {
        if (stageOpen(scene) && opt.autoplay) return autoplayHeadless(app, opt);
        if (stageOpen(scene) && !opt.screenshot.empty()) return stageScreenshot(app, opt);
        if (stageOpen(scene) && opt.stage > 0) return describeStage(app, opt);
        app.RunFrames(opt.frames >= 0 ? opt.frames : 60);
        if (opt.screenshot.empty()) return 0;
        return engine::Screenshot::Capture(opt.screenshot, {opt.width, opt.height}) ? 0 : 1;
    }
    if (!opt.screenshot.empty()) {
        // Capture the last of N frames in the window, then leave.
        bool written = false;
        window->onScreenshot = [&](const std::string&, bool ok) { written = ok; };
        if (stageOpen(scene)) {
            if (!stageForPicture(app, opt, 1)) return 1;
        } else {
            app.RunFrames((opt.frames > 0 ? opt.frames : 60) - 1);
        }
        window->RequestScreenshot(opt.screenshot);
        app.Tick();
        return written ? 0 : 1;
    }
    if (stageOpen(scene) && opt.autoplay) installAutoPlayer(opt);
    if (opt.frames >= 0) {
        app.RunFrames(opt.frames);
        return 0;
    }
    return app.Run();
}
