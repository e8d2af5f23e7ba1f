#pragma once
// The backend a benchmark runs on: SDL on its dummy drivers at 720x1280 without vsync when it
// draws, the headless backend when it does not. Null when SDL cannot start.

#include <cstdlib>
#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"

inline std::unique_ptr<engine::Backend> MakeBenchBackend(bool window) {
    if (!window) return std::make_unique<engine::HeadlessBackend>();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::SdlBackendConfig config;
    config.width = 720;
    config.height = 1280;
    config.vsync = false;
    return engine::SdlBackend::Create(config);
}
