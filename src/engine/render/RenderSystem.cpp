/*
 * Keeps the lists of drawables and cameras and renders a frame from them. RenderTo sorts the
 * cameras by depth, leaves out those that would be painted over, sorts the drawables once and
 * draws them for each remaining camera inside its viewport, then draws the overlays on top.
 * Drawables may unregister while a frame is being drawn: their slot is emptied, not removed, and
 * the gaps are closed at the start of the next frame.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"

namespace engine {

namespace {
// Flips y and rounds the edges instead of the size, so neighbouring viewports meet without a gap
// or overlap. Views of 0 to 360.5 and 360.5 to 720 both round the shared edge to 361 and become
// 361 and 359 wide. On a target 1280 high, the bottom half starts at y = 640.
RectInt toTopLeftPixels(const Rect& bottomLeft, Vector2Int target) {
    int x0 = static_cast<int>(std::lround(bottomLeft.xMin()));
    int x1 = static_cast<int>(std::lround(bottomLeft.xMax()));
    int yTop = target.y - static_cast<int>(std::lround(bottomLeft.yMax()));
    int yBottom = target.y - static_cast<int>(std::lround(bottomLeft.yMin()));
    return {x0, yTop, std::max(0, x1 - x0), std::max(0, yBottom - yTop)};
}
}  // namespace

RenderSystem::RenderSystem(Application&) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Get() {
    return Application::Get().GetSystem<RenderSystem>();
}

RenderSystem* RenderSystem::Find() {
    Application* app = Application::Current();
    return app ? app->FindSystem<RenderSystem>() : nullptr;
}

// slots_ maps each drawable to its index in drawables_. Null and repeated registrations are
// ignored, so a drawable is drawn once per pass.
void RenderSystem::Register(Drawable* drawable) {
    if (!drawable || slots_.count(drawable)) return;
    slots_.emplace(drawable, drawables_.size());
    drawables_.push_back(drawable);
}

void RenderSystem::Unregister(Drawable* drawable) {
    auto it = slots_.find(drawable);
    if (it == slots_.end()) return;
    drawables_[it->second] = nullptr;  // compacted outside drawing, so slots held while drawing stay valid
    slots_.erase(it);
}

bool RenderSystem::IsRegistered(const Drawable* drawable) const {
    return drawable && slots_.count(drawable) > 0;
}

int RenderSystem::drawableCount() const {
    // Counts slots_, since drawables_ may still hold emptied entries.
    return static_cast<int>(slots_.size());
}

// The sizes differ only when there are gaps. Removal keeps the registration order, which breaks
// ties when sorting, but it shifts indices, so every slot is written again.
void RenderSystem::compact() {
    if (slots_.size() == drawables_.size()) return;
    drawables_.erase(std::remove(drawables_.begin(), drawables_.end(), nullptr), drawables_.end());
    for (size_t i = 0; i < drawables_.size(); ++i) slots_[drawables_[i]] = i;
}

void RenderSystem::RegisterCamera(Camera* camera) {
    if (camera && std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end())
        cameras_.push_back(camera);
}

void RenderSystem::UnregisterCamera(Camera* camera) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), camera), cameras_.end());
}

Vector2Int RenderSystem::targetSize() const {
    // While drawing, the size is that of the context being rendered to, which may differ from the
    // screen, as for a screenshot.
    if (rendering_) return target_;
    Application* app = Application::Current();
    return app ? app->backend().screenSize() : Vector2Int{720, 1280};
}

void RenderSystem::RenderTo(RenderContext& context) {
    assert(!rendering_ && "RenderSystem::RenderTo is not re-entrant: a drawable must not render a frame");
    if (rendering_) return;
    compact();
    rendering_ = true;
    target_ = context.size();
    stats_.cameras = 0;
    stats_.draws = 0;
    stats_.frame++;

    // Every pixel is filled once: a camera whose viewport a later camera clears opaquely is
    // skipped whole (its clear and its drawing would be painted over), and the letterbox colour
    // shows only where no camera clears its own viewport over it.
    std::vector<Camera*> byDepth = cameras_;
    // Cameras of equal depth keep their registration order, so the later one draws on top.
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    std::vector<RectInt> views(byDepth.size());
    for (size_t i = 0; i < byDepth.size(); ++i)
        views[i] = toTopLeftPixels(byDepth[i]->PixelRectIn(target_), target_);
    // True if camera i paints every pixel of r with an opaque colour; a translucent background
    // does not count, as what lies below would show through.
    auto clearsOver = [&](size_t i, const RectInt& r) {
        const Camera* cam = byDepth[i];
        const RectInt& v = views[i];
        return cam->clearViewport && cam->backgroundColor.a >= 1.f && v.x <= r.x && v.y <= r.y &&
               v.x + v.width >= r.x + r.width && v.y + v.height >= r.y + r.height;
    };
    std::vector<bool> hidden(byDepth.size(), false);
    bool covered = false;
    const RectInt whole{0, 0, target_.x, target_.y};
    for (size_t i = 0; i < byDepth.size(); ++i) {
        covered = covered || clearsOver(i, whole);
        // Only later cameras can hide an earlier one. With two full-target cameras, the second
        // clearing opaquely, the first is skipped and the letterbox fill is not needed either. If
        // the hiding camera is itself hidden, the one covering it covers this view too.
        for (size_t j = i + 1; j < byDepth.size() && !hidden[i]; ++j) hidden[i] = clearsOver(j, views[i]);
    }
    if (!covered) context.Clear(whole, letterboxColor);

    // Sort keys once per frame; every camera draws the same order.
    sorted_.clear();
    std::vector<Entry> overlays;
    for (size_t i = 0; i < drawables_.size(); ++i) {
        Drawable* d = drawables_[i];
        if (!d) continue;
        float depth = d->sortDepth();
        // NaN compares unequal to everything, which would break the ordering std::sort relies on,
        // so it counts as 0.
        Entry e{d, d->sortingLayerValue(), d->sortingOrder(), std::isnan(depth) ? 0.f : depth, i};
        (d->isOverlay() ? overlays : sorted_).push_back(e);
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        // Larger depth is drawn first and so ends up behind. The last key, the registration index,
        // makes the order fixed although std::sort is not stable.
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.seq < b.seq;
    });
    // Overlays are ordered without layer or depth, as they are drawn outside the camera passes.
    std::sort(overlays.begin(), overlays.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });

    for (size_t i = 0; i < byDepth.size(); ++i) {
        Camera* cam = byDepth[i];
        const RectInt& view = views[i];
        if (hidden[i] || view.width <= 0 || view.height <= 0) continue;
        stats_.cameras++;
        context.PushClip(view);
        if (cam->clearViewport) context.Clear(view, cam->backgroundColor);
        // The slot is compared before the drawable is touched, because its pointer may no longer
        // be valid after unregistering. One registered during drawing is not in this list and
        // first appears in the next frame.
        for (const Entry& e : sorted_) {
            // A drawable unregistered by an earlier one's Draw is skipped.
            if (drawables_[e.seq] != e.drawable || !e.drawable->IsVisibleTo(*cam)) continue;
            e.drawable->Draw(context, cam);
            stats_.draws++;
        }
        context.PopClip();
    }
    for (const Entry& e : overlays) {
        if (drawables_[e.seq] != e.drawable) continue;
        // Overlays are drawn once per frame with a null camera and no viewport clip, however many
        // cameras there are.
        e.drawable->Draw(context, nullptr);
        stats_.draws++;
    }
    rendering_ = false;
}

}  // namespace engine
