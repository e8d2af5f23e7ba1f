// Brick Volley: command line entry.
//   brickvolley                      play in a window
//   brickvolley --headless --frames N   run N frames without a window and exit
//   --data-dir DIR                   where the profile and preferences live

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace {
struct Options {
    bool headless = false;
    int frames = -1;
    std::string scene;
};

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
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = next("--frames");
            if (!v) return false;
            o.frames = std::atoi(v);
        } else if (a == "--scene") {
            const char* v = next("--scene");
            if (!v) return false;
            o.scene = v;
        } else if (a == "--help" || a == "-h") {
            std::printf("usage: brickvolley [--headless] [--frames N] [--scene NAME]\n");
            std::exit(0);
        } else {
            engine::Log::Warning("unknown argument {0} ignored", a);
        }
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;
    engine::Application app(std::make_unique<engine::HeadlessBackend>());
    engine::SceneManager::Register("empty", [] { engine::GameObject::Create("Main Camera"); });
    engine::SceneManager::LoadSceneNow("empty");
    if (opt.frames >= 0) {
        app.RunFrames(opt.frames);
        return 0;
    }
    app.RunFrames(60);
    return 0;
}
