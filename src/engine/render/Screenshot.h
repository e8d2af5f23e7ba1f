#pragma once
// A PNG of the current frame, drawn again through a software renderer: the same picture with a
// window or without one (headless runs, tests, CI).

#include <string>

#include "engine/core/Math.h"

namespace engine {

class SoftwareRenderTarget;

class Screenshot {
  public:
    /// Draws the running application's scene into `target` (cameras, renderers, canvases).
    static void Render(SoftwareRenderTarget& target);
    /// Draws the scene at `size` pixels and writes a PNG to `path`. False, with a log line, when
    /// there is no application, no renderer could be made or the file could not be written.
    static bool Capture(const std::string& path, Vector2Int size);
};

}  // namespace engine
