#pragma once
// No window: every frame advances exactly 1/60 s of real time, so runs are deterministic and
// go as fast as the CPU allows. The screen size is settable for tests of screen conversions.

#include "engine/core/Backend.h"

namespace engine {

class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(Vector2Int screen = {720, 1280}, double frameSeconds = 1.0 / 60.0)
        : screen_(screen), frameSeconds_(frameSeconds) {}

    const char* name() const override { return "headless"; }
    bool isHeadless() const override { return true; }
    double BeginFrame() override { return frameSeconds_; }
    Vector2Int screenSize() const override { return screen_; }
    void SetScreenSize(Vector2Int s) { screen_ = s; }

  private:
    Vector2Int screen_;
    double frameSeconds_;
};

}  // namespace engine
