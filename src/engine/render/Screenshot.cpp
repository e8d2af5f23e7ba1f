/*
 * Draws the scene into a software target through the render system and, for Capture, saves it as a
 * PNG.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRenderTarget.h"

namespace engine {

void Screenshot::Render(SoftwareRenderTarget& target) {
    if (!target.valid() || !Application::Current()) return;
    // The order matters: begin the frame, draw, then Flush before anyone reads the target.
    target.context()->BeginFrame();
    RenderSystem::Get().RenderTo(*target.context());
    target.Flush();
}

bool Screenshot::Capture(const std::string& path, Vector2Int size) {
    // Checked here too, because Render returns silently without an application and a PNG would
    // still be written.
    if (!Application::Current()) {
        Log::Error("Screenshot - no application is running; {0} was not written", path);
        return false;
    }
    SoftwareRenderTarget target(size.x, size.y);
    if (!target.valid()) return false;
    Render(target);
    if (!target.SavePng(path)) return false;
    Log::Info("Screenshot - wrote {0} ({1}x{2})", path, size.x, size.y);
    return true;
}

}  // namespace engine
