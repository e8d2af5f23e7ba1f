#pragma once
// Network answers arrive in wall-clock time, while headless frames take no time at all: tick the
// application with a short sleep between frames until the condition holds or the wall-clock
// limit passes.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Application.h"

inline bool PumpUntil(engine::Application& app, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(4000)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        app.Tick();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}
