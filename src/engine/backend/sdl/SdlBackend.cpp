#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include <ctime>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"

namespace engine {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

struct KeyMapping {
    SDL_Keycode sdl;
    KeyCode key;
};
// Keys other than printable ASCII (which pass through as their code).
constexpr KeyMapping kKeys[] = {
    {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_AC_BACK, KeyCode::Escape},
    {SDLK_RETURN, KeyCode::Return},
    {SDLK_KP_ENTER, KeyCode::Return},
    {SDLK_BACKSPACE, KeyCode::Backspace},
    {SDLK_TAB, KeyCode::Tab},
    {SDLK_DELETE, KeyCode::Delete},
    {SDLK_LEFT, KeyCode::LeftArrow},
    {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_HOME, KeyCode::Home},
    {SDLK_END, KeyCode::End},
    {SDLK_F1, KeyCode::F1},
    {SDLK_F2, KeyCode::F2},
    {SDLK_F3, KeyCode::F3},
    {SDLK_F4, KeyCode::F4},
    {SDLK_F5, KeyCode::F5},
    {SDLK_F6, KeyCode::F6},
    {SDLK_F7, KeyCode::F7},
    {SDLK_F8, KeyCode::F8},
    {SDLK_F9, KeyCode::F9},
    {SDLK_F10, KeyCode::F10},
    {SDLK_F11, KeyCode::F11},
    {SDLK_F12, KeyCode::F12},
    {SDLK_LSHIFT, KeyCode::LeftShift},
    {SDLK_LCTRL, KeyCode::LeftControl},
};

KeyCode mapKey(SDL_Keycode k) {
    for (const KeyMapping& m : kKeys)
        if (m.sdl == k) return m.key;
    if (k >= 32 && k < 127) return static_cast<KeyCode>(k >= 'A' && k <= 'Z' ? k - 'A' + 'a' : k);
    return KeyCode::None;
}

int mapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

std::string timestampedName() {
    std::time_t now = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "brickvolley-%Y%m%d-%H%M%S.png", std::localtime(&now));
    return buf;
}
}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(SdlBackendConfig config) {
    // The back key arrives as SDLK_AC_BACK instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        Log::Error("SdlBackend - no window: {0}", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend(std::move(config)));
    const SdlBackendConfig& c = b->config_;
    b->window_ = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, c.width,
                                  c.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->window_) {
        Log::Error("SdlBackend - the window could not be opened: {0}", SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(b->window_, 180, 320);
    // The software renderer draws into the window's own framebuffer. Left alone, SDL wraps that
    // framebuffer in a GL texture where it can (Mesa's software GL on a machine without a GPU):
    // GL is loaded before the first frame (0.3-0.5 s) and every frame is copied through it.
    // Normal priority: an SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
    auto softwareFramebuffer = [] { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); };
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) softwareFramebuffer();
    Uint32 flags = SDL_RENDERER_ACCELERATED | (c.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, flags);
    if (!b->renderer_) {
        softwareFramebuffer();
        b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!b->renderer_) {
        Log::Error("SdlBackend - no renderer for the window: {0}", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(b->renderer_, &info) == 0) {
        b->vsyncActive_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::Info("SdlBackend - renderer {0}{1}", info.name, b->vsyncActive_ ? " with vsync" : "");
    }
    b->context_ = std::make_unique<SdlRenderContext>(b->renderer_);
    b->recorder_ = std::make_unique<FrameRecorder>();
    float ddpi = 0.f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(b->window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f)
        b->dpi_ = ddpi;
    b->refreshSize();
    return b;
}

SdlBackend::SdlBackend(SdlBackendConfig config) : config_(std::move(config)) {}

SdlBackend::~SdlBackend() {
    recorder_.reset();
    context_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
}

void SdlBackend::Attach(Application& app) {
    app_ = &app;
    refreshSize();
}

void SdlBackend::refreshSize() {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) drawable_ = {w, h};
    if (window_) {
        SDL_GetWindowSize(window_, &w, &h);
        if (w > 0 && h > 0) windowSize_ = {w, h};
    }
}

double SdlBackend::BeginFrame() {
    uint64_t now = SDL_GetPerformanceCounter();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    int fps = app_ ? app_->targetFrameRate() : 60;
    double dt = lastFrameStart_ ? static_cast<double>(now - lastFrameStart_) / freq : 1.0 / fps;
    lastFrameStart_ = now;
    frameStart_ = now;
    refreshSize();
    return dt;
}

Vector2 SdlBackend::windowToPixels(float x, float y) const {
    float sx = static_cast<float>(drawable_.x) / static_cast<float>(windowSize_.x);
    float sy = static_cast<float>(drawable_.y) / static_cast<float>(windowSize_.y);
    return {x * sx, static_cast<float>(drawable_.y) - y * sy};
}

int SdlBackend::fingerIndex(int64_t fingerId, bool assign) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
    if (!assign) return -1;
    // The smallest index no finger holds, the way phones number touches.
    int index = 0;
    for (bool taken = true; taken; ++index) {
        taken = false;
        for (const auto& [id, i] : fingers_) taken = taken || i == index;
        if (!taken) break;
    }
    fingers_[fingerId] = index;
    return index;
}

void SdlBackend::setPaused(bool paused, std::deque<InputEvent>& queue) {
    if (paused == paused_) return;
    paused_ = paused;
    queue.push_back(InputEvent::Pause(paused));
}

void SdlBackend::PollEvents(std::deque<InputEvent>& queue) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, queue);
}

void SdlBackend::translate(const SDL_Event& e, std::deque<InputEvent>& queue) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: {
            InputEvent q;
            q.type = InputEvent::Type::Quit;
            queue.push_back(q);
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
            setPaused(true, queue);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setPaused(false, queue);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    queue.push_back(InputEvent::Focus(true));
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    queue.push_back(InputEvent::Focus(false));
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    setPaused(true, queue);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    redrawNeeded_ = true;
                    setPaused(false, queue);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    redrawNeeded_ = true;
                    refreshSize();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    redrawNeeded_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;  // a held key is one press
            KeyCode k = mapKey(e.key.keysym.sym);
            if (k == KeyCode::None) break;
            bool down = e.type == SDL_KEYDOWN;
            if (down && k == KeyCode::F12)
                RequestScreenshot(
                    (std::filesystem::path(config_.screenshotFolder) / timestampedName()).string());
            queue.push_back(InputEvent::Key(k, down));
            break;
        }
        case SDL_TEXTINPUT:
            queue.push_back(InputEvent::TextInput(e.text.text));
            break;
        case SDL_MOUSEMOTION:
            queue.push_back(InputEvent::MouseMoveTo(
                windowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = mapButton(e.button.button);
            if (b < 0) break;
            queue.push_back(InputEvent::Mouse(
                b, e.type == SDL_MOUSEBUTTONDOWN,
                windowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))));
            break;
        }
        case SDL_MOUSEWHEEL: {
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            InputEvent w;
            w.type = InputEvent::Type::MouseWheel;
            w.position = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
            queue.push_back(w);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // a mouse posing as a finger
            bool began = e.type == SDL_FINGERDOWN;
            int index = fingerIndex(e.tfinger.fingerId, began);
            if (index < 0) break;
            TouchPhase phase = began                    ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            // Finger positions are normalised to the window, top-left origin.
            Vector2 px{e.tfinger.x * static_cast<float>(drawable_.x),
                       (1.f - e.tfinger.y) * static_cast<float>(drawable_.y)};
            queue.push_back(InputEvent::TouchAt(index, phase, px));
            if (phase == TouchPhase::Ended) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        default:
            break;
    }
}

void SdlBackend::RequestScreenshot(std::string path) {
    pendingScreenshot_ = std::move(path);
}

void SdlBackend::Render(Application&) {
    if (!renderer_) return;
    // The frame is recorded first. One that draws exactly what the last one drew (a stage
    // waiting for the aim) leaves the window's picture as it is: nothing drawn, nothing presented.
    recorder_->Begin(context_->size());
    RenderSystem::Get().RenderTo(*recorder_);
    presentPending_ = redrawNeeded_ || !recorder_->SameAsPrevious();
    if (presentPending_) {
        context_->BeginFrame();
        // RenderTo fills every pixel itself (letterbox or camera background): no clear first.
        recorder_->ReplayInto(*context_);
        redrawNeeded_ = false;
        ++drawnFrames_;
    }
    if (!pendingScreenshot_.empty()) {
        std::string path = std::move(pendingScreenshot_);
        pendingScreenshot_.clear();
        bool ok = Screenshot::Capture(path, drawable_);
        if (onScreenshot) onScreenshot(path, ok);
    }
}

void SdlBackend::EndFrame() {
    if (renderer_ && presentPending_) SDL_RenderPresent(renderer_);
    presentPending_ = false;
    // Vsync may be missing, or faster than the target (a 144 Hz screen): hold the frame rate.
    int fps = app_ ? app_->targetFrameRate() : 60;
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double budget = 1.0 / fps;
    auto elapsed = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / freq; };
    // Sleep out the rest of the frame (the kernel's timer is good to a fraction of a
    // millisecond); no spinning on the clock.
    const double before = elapsed();
    if (budget > before) std::this_thread::sleep_for(std::chrono::duration<double>(budget - before));
    lastSleep_ = budget > before ? elapsed() - before : 0.0;
}

void SdlBackend::WaitWhilePaused() {
    // Back at the first event (the restore), a quarter second at most. The platform is asked a
    // few times a second: SDL's own wait looks every millisecond on drivers that cannot block
    // (dummy, offscreen), which alone costs a hidden window a few percent of a core.
    for (int waited = 0; waited < kPausedWaitMs; waited += kPausedPollMs) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
        SDL_Delay(kPausedPollMs);
    }
}

}  // namespace engine
