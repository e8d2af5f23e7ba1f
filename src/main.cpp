// Brick Volley: command line entry.
//   brickvolley                          play in a window
//   brickvolley --headless --frames N    run N frames without a window and exit
//   brickvolley --screenshot out.png --frames N [--scene NAME]
//                                        run N frames headless and write a PNG of the last one
//   --scene NAME       the scene to open (default: the game's first scene, else "empty")
//   --windowed         with --screenshot: run in the window and capture it at its drawable size
//   --width W --height H   headless screen and screenshot size in pixels (default 720 x 1280)
//   --data-dir DIR     where the profile and preferences live

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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

namespace {
struct Options {
    bool headless = false;
    bool windowed = false;
    int frames = -1;
    int width = 720;
    int height = 1280;
    std::string scene;
    std::string screenshot;
    std::string dataDir;
};

constexpr const char* kUsage =
    "usage: brickvolley [--headless] [--frames N] [--scene NAME] [--screenshot FILE.png [--windowed]]\n"
    "                   [--width W] [--height H] [--data-dir DIR]\n";

bool parsePositive(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 1000000) return false;
    out = static_cast<int>(v);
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
        auto number = [&](const char* what, int& out) {
            const char* v = next(what);
            if (v && parsePositive(v, out)) return true;
            if (v) engine::Log::Error("{0} takes a whole number, not {1}", what, v);
            return false;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--windowed") {
            o.windowed = true;
        } else if (a == "--frames") {
            if (!number("--frames", o.frames)) return false;
        } else if (a == "--width") {
            if (!number("--width", o.width) || o.width == 0) return false;
        } else if (a == "--height") {
            if (!number("--height", o.height) || o.height == 0) return false;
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
    return true;
}

// Every scene the binary can open, by name (--scene). The game registers its own scenes here
// once they exist; its first scene, "00_Intro", then opens by default.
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
}

std::string chooseScene(const std::string& asked) {
    if (!asked.empty()) return asked;
    return engine::SceneManager::IsRegistered("00_Intro") ? "00_Intro" : "empty";
}

void listScenes(engine::Application& app) {
    std::string names;
    for (const auto& [name, builder] : app.sceneState().builders) names += (names.empty() ? "" : ", ") + name;
    engine::Log::Error("registered scenes: {0}", names);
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

    engine::Application app(std::move(backend));
    registerScenes();
    std::string scene = chooseScene(opt.scene);
    if (!engine::SceneManager::LoadSceneNow(scene)) {
        listScenes(app);
        return 2;
    }

    if (headless) {
        app.RunFrames(opt.frames >= 0 ? opt.frames : 60);
        if (opt.screenshot.empty()) return 0;
        return engine::Screenshot::Capture(opt.screenshot, {opt.width, opt.height}) ? 0 : 1;
    }
    if (!opt.screenshot.empty()) {
        // Capture the last of N frames in the window, then leave.
        int frames = opt.frames > 0 ? opt.frames : 60;
        bool written = false;
        window->onScreenshot = [&](const std::string&, bool ok) { written = ok; };
        app.RunFrames(frames - 1);
        window->RequestScreenshot(opt.screenshot);
        app.Tick();
        return written ? 0 : 1;
    }
    if (opt.frames >= 0) {
        app.RunFrames(opt.frames);
        return 0;
    }
    return app.Run();
}
