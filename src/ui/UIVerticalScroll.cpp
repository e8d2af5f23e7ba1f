/*
 * Shows a long list through a pool of rows that are reused once they leave the window. A row's
 * position is its top edge measured from the window's top, so 0 is the top and rows further down
 * are negative. OnUIProgress() turns pointer movement into canvas units for drawView(), which
 * shifts the rows through moveBy(); renew() then adds rows at the uncovered end and retires those
 * far outside. currentMinIndex and currentMaxIndex have to match the rows in use, because renew()
 * and moveBy() judge from them whether more data remains.
 */
#include "ui/UIVerticalScroll.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/CanvasEvent.h"
#include "ui/InputManager.h"
#include "ui/UIScrollObject.h"

using engine::Vector2;

namespace {
float rowY(const UIScrollObject* row) {
    engine::RectTransform* rt = row->rect();
    return rt ? rt->anchoredPosition().y : 0.f;
}
}  // namespace

engine::RectTransform* UIVerticalScroll::rect() const {
    return dynamic_cast<engine::RectTransform*>(transform());
}

engine::Canvas* UIVerticalScroll::rootCanvas() const {
    engine::Canvas* c = GetComponentInParent<engine::Canvas>();
    return c ? c->rootCanvas() : nullptr;
}

// Gives 0 when there is neither a reference rect nor a canvas.
float UIVerticalScroll::referenceHeight() const {
    if (CanvasEvent* ce = m_canvasEvent.get())
        if (engine::RectTransform* ref = ce->referenceRect()) return ref->rect().height;
    if (engine::Canvas* c = rootCanvas()) return c->canvasSize().y;
    return 0.f;
}

// `n` is a fraction of the screen. With a screen height of 2400, a canvas corner at 240 and a
// scale of 1.5, 0.5 becomes (1200 - 240) / 1.5 = 640. Without a canvas the result stays in screen
// pixels.
Vector2 UIVerticalScroll::toCanvas(Vector2 n) const {
    InputManager* input = InputManager::Existing();
    float w = input ? input->screenWidth : 720.f;
    float h = input ? input->screenHeight : 1280.f;
    engine::Canvas* c = rootCanvas();
    if (!c) return {n.x * w, n.y * h};
    // The canvas may be letterboxed inside the screen: measure from its own corner.
    engine::Rect px = c->pixelRect();
    float sf = c->scaleFactor();
    return {(n.x * w - px.x) / sf, (n.y * h - px.y) / sf};
}

void UIVerticalScroll::applyMargins() {
    engine::RectTransform* rt = rect();
    if (!rt) return;
    rt->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rt->SetOffsetMin({m_left, m_bottom});
    rt->SetOffsetMax({-m_right, -m_top});
}

void UIVerticalScroll::SetDebugger(Vector2 position, engine::Color color) {
    engine::Image* marker = m_debugMarker.get();
    if (!marker) return;
    if (engine::RectTransform* rt = marker->rectTransform()) rt->SetAnchoredPosition(position);
    marker->color = color;
}

// ---- rows ------------------------------------------------------------------------------------------

std::vector<UIScrollObject*> UIVerticalScroll::activeRows() const {
    std::vector<UIScrollObject*> out;
    out.reserve(m_pool.size());
    for (const auto& w : m_pool)
        if (UIScrollObject* row = w.get(); row && row->m_isActiveObject) out.push_back(row);
    return out;
}

UIScrollObject* UIVerticalScroll::rowOf(int dataIndex) const {
    for (UIScrollObject* row : activeRows())
        if (row->index() == dataIndex) return row;
    return nullptr;
}

// Takes the first idle row of the pool, else builds one from the template. A reused row still has
// its old position and index, so callers place it and send the new index at once. On null they
// stop adding rows.
UIScrollObject* UIVerticalScroll::getRow() {
    for (const auto& w : m_pool)
        if (UIScrollObject* row = w.get(); row && !row->m_isActiveObject) {
            row->m_isActiveObject = true;
            row->gameObject()->SetActive(true);
            return row;
        }
    UIScrollObject* row = m_template ? m_template(transform()) : nullptr;
    if (!row) {
        engine::Log::Error("UIVerticalScroll '{0}': no row template", gameObject()->name());
        return nullptr;
    }
    if (engine::RectTransform* rt = row->rect()) {
        // Rows span the window's width; their anchored y is their top edge.
        rt->SetAnchors({0.f, 1.f}, {1.f, 1.f});
        rt->SetPivot({0.5f, 1.f});
        rt->SetOffsetMin({0.f, rt->offsetMin().y});
        rt->SetOffsetMax({0.f, rt->offsetMax().y});
        // Height equals pitch, so neighbouring rows touch without a gap. Only newly built rows are
        // sized; reused ones keep what they have.
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, m_distance);
    }
    row->m_scroll = this;
    row->m_isActiveObject = true;
    m_pool.emplace_back(row);
    if (!row->gameObject()->activeSelf()) row->gameObject()->SetActive(true);
    return row;
}

void UIVerticalScroll::place(UIScrollObject* row, float y) {
    if (engine::RectTransform* rt = row->rect()) rt->SetAnchoredPosition({0.f, y});
}

void UIVerticalScroll::SendToObject(UIScrollObject* target, int dataIndex) {
    if (target) target->setIndex(dataIndex);
}

// ---- renewal ---------------------------------------------------------------------------------------

void UIVerticalScroll::setValue(int min, int max) {
    // The upper bound is exclusive: 0 and 10 give rows 0 to 9. Rows that stay active are not sent
    // their index again.
    MIN_INDEX = min;
    MAX_INDEX = max;
    renew();
}

// Does not lay out by itself; once no row is active, the next renew() starts again around
// m_currentIndex.
void UIVerticalScroll::restart() {
    for (const auto& w : m_pool)
        if (UIScrollObject* row = w.get(); row && row->m_isActiveObject) row->DisbleObject();
}

void UIVerticalScroll::renew() {
    if (MAX_INDEX < MIN_INDEX) return;
    const float d = m_distance;
    // Written as a negation so that NaN is refused too; the counts below divide by this value.
    if (!(d > 0.f)) {
        engine::Log::Error("UIVerticalScroll '{0}': row pitch {1} must be above 0", gameObject()->name(), d);
        return;
    }
    const float top = 0.f;
    // The window's height as a negative: a reference of 1280 with margins of 180 and 100 gives
    // -1000.
    const float bottom = m_top + m_bottom - referenceHeight();
    INSIDE_MAX_VALUE = top;
    INSIDE_MIN_VALUE = bottom;
    const float upper = top + d;
    const float lower = bottom - d;
    const int64_t minIndex = MIN_INDEX, endIndex = MAX_INDEX;  // 64 bits: MAX_INDEX may be INT_MAX
    // Covers the window plus one spare pitch on either side: height 1000 and pitch 100 need (1000
    // + 200) / 100 = 12 rows.
    int64_t needed = static_cast<int64_t>(std::ceil((upper - lower) / d));
    needed = std::min(needed, endIndex - minIndex);

    std::vector<UIScrollObject*> rows = activeRows();
    if (rows.empty()) {
        // Aims m_currentIndex at the middle: index 20 in a window ten rows high starts at 20 - 5 =
        // 15.
        int64_t first = static_cast<int64_t>(
            std::floor(static_cast<float>(m_currentIndex) - std::ceil((top - bottom) / d) * 0.5f));
        first = std::max(minIndex, first);
        // The starting row is the spare one above the window, unless it is the first of the data,
        // which has nothing before it and sits at the top edge.
        float y = first == minIndex ? 0.f : d;
        int64_t placed = 0;
        for (; placed < needed; ++placed, y -= d) {
            UIScrollObject* row = getRow();
            if (!row) break;
            place(row, y);
            SendToObject(row, static_cast<int>(first + placed));
        }
        currentMinIndex = static_cast<int>(first);
        // When nothing was placed, the max keeps this at `first` rather than one below it.
        currentMaxIndex = static_cast<int>(first + std::max<int64_t>(placed, 1) - 1);
    } else {
        float highest = rowY(rows.front()), lowest = highest;
        for (UIScrollObject* row : rows) {
            highest = std::max(highest, rowY(row));
            lowest = std::min(lowest, rowY(row));
        }
        // Half a pitch of tolerance. With pitch 100 and the highest row at 40, the edge is 90,
        // below `upper` at 100, so one row is added at 140.
        const float upperEdge = highest + d * 0.5f;
        const float lowerEdge = lowest - d * 0.5f;
        if (upper > upperEdge) {
            int count = static_cast<int>(std::ceil((upper - upperEdge) / d));
            float y = upperEdge + d * 0.5f;
            for (int i = 0; i < count && currentMinIndex > MIN_INDEX; ++i, y += d) {
                UIScrollObject* row = getRow();
                if (!row) break;
                place(row, y);
                SendToObject(row, --currentMinIndex);
            }
        }
        if (lowerEdge > lower) {
            int count = static_cast<int>(std::ceil((lowerEdge - lower) / d));
            float y = lowerEdge - d * 0.5f;
            for (int i = 0; i < count && static_cast<int64_t>(currentMaxIndex) < endIndex - 1; ++i, y -= d) {
                UIScrollObject* row = getRow();
                if (!row) break;
                place(row, y);
                SendToObject(row, ++currentMaxIndex);
            }
        }
    }

    // Cull: far outside the band, or outside the data range (MAX_INDEX itself is past the end).
    bool any = false;
    // Recounted from the surviving rows, since the first layout may run past the data: 10 items
    // around index 9 in a window ten rows high place 4 to 13, and the cull brings currentMaxIndex
    // back to 9.
    int lo = INT_MAX, hi = INT_MIN;
    for (UIScrollObject* row : activeRows()) {
        float y = rowY(row);
        int index = row->index();
        // The two extra pitches keep small back-and-forth drags from retiring rows and fetching
        // them again.
        if (y > upper + 2.f * d || y < lower - 2.f * d || index < MIN_INDEX || index >= MAX_INDEX) {
            row->DisbleObject();
            continue;
        }
        any = true;
        lo = std::min(lo, index);
        hi = std::max(hi, index);
    }
    if (any) {
        currentMinIndex = lo;
        currentMaxIndex = hi;
    }
}

// ---- movement --------------------------------------------------------------------------------------

bool UIVerticalScroll::moveBy(float v) {
    // Relies on the limits set by the last renew(). Returns false when nothing can move, which
    // ends the loop in drawView().
    std::vector<UIScrollObject*> rows = activeRows();
    if (rows.empty()) return false;
    const float d = m_distance;
    float highest = rowY(rows.front()), lowest = highest;
    for (UIScrollObject* row : rows) {
        highest = std::max(highest, rowY(row));
        lowest = std::min(lowest, rowY(row));
    }
    const bool lastInUse = static_cast<int64_t>(currentMaxIndex) >= static_cast<int64_t>(MAX_INDEX) - 1;
    const bool firstInUse = currentMinIndex <= MIN_INDEX;
    if (v > 0.f) {
        const float lowerEdge = lowest - d;
        // A list shorter than the window stops here, and its first row resting at 0 stops the
        // other direction too.
        if (lastInUse && !(lowerEdge < INSIDE_MIN_VALUE)) return false;
        // Lets the last row's bottom edge reach the window's bottom and no further: with height
        // 1000, pitch 100 and the lowest row at -930, the edge is -1030, so a step of 100 becomes
        // 30.
        if (lastInUse) v = std::min(v, INSIDE_MIN_VALUE - lowerEdge);
    } else {
        if (firstInUse && !(highest > INSIDE_MAX_VALUE)) return false;
        if (firstInUse) v = std::max(v, INSIDE_MAX_VALUE - highest);
    }
    if (v == 0.f) return false;
    for (UIScrollObject* row : rows) place(row, rowY(row) + v);
    // Fills the end just uncovered before the next step measures the rows again.
    renew();
    return true;
}

void UIVerticalScroll::drawView(float yValue) {
    if (yValue == 0.f || !(m_distance > 0.f)) return;
    float v = m_speed * yValue;
    // In steps of at most a pitch, so the rows at the ends exist before the ends are reached.
    while (v != 0.f) {
        // A move of 250 with pitch 100 runs as 100, 100 and 50.
        float step = std::clamp(v, -m_distance, m_distance);
        v -= step;
        if (!moveBy(step)) break;
    }
}

// ---- pointer ---------------------------------------------------------------------------------------

engine::GameObject* UIVerticalScroll::currentOverObject() {
    engine::EventSystem* es = engine::EventSystem::current();
    return es ? es->RaycastFirst(es->lastPointerPosition()) : nullptr;
}

std::string UIVerticalScroll::currentOverObjectName() {
    engine::GameObject* go = currentOverObject();
    return go ? go->name() : std::string();
}

void UIVerticalScroll::OnUIProgress(int phase, const std::string& targetName, float x, float y) {
    if (!rect()) return;
    const Vector2 at{x, y};
    if (targetName == gameObject()->name()) {
        switch (phase) {
            case 0:
                m_isActive = true;
                m_prePosition = m_downPosition = at;
                OnTouchDown.Invoke(toCanvas(at), currentOverObject());
                break;
            case 1:
            case 2:
                // Ignores movement without a press on this object, or after the drag was
                // cancelled.
                if (!m_isActive) break;
                drawView(toCanvas(at).y - toCanvas(m_prePosition).y);
                m_prePosition = at;
                break;
            case 3:
            case 4:
                if (!m_isActive) break;
                drawView(toCanvas(at).y - toCanvas(m_prePosition).y);
                m_prePosition = at;
                // Measured in screen fractions, before toCanvas(), so kTapDistance is in that
                // unit. A longer movement reports a zero position and no object, which listeners
                // can tell from a tap.
                if ((at - m_downPosition).magnitude() < kTapDistance)
                    OnTouchUp.Invoke(toCanvas(at), currentOverObject());
                else
                    OnTouchUp.Invoke({0.f, 0.f}, nullptr);
                m_isActive = false;
                break;
            default:
                break;
        }
        return;
    }
    // An event aimed at another object cancels the drag in progress, reported just like the end of
    // a long drag.
    if (m_isActive) {
        OnTouchUp.Invoke({0.f, 0.f}, nullptr);
        m_isActive = false;
    }
}

// ---- lifecycle -------------------------------------------------------------------------------------

void UIVerticalScroll::onResolutionChange(Vector2, Vector2 now) {
    // A taller window gains rows at its lower end; those already placed keep their position.
    m_resolution = now;
    renew();
}

void UIVerticalScroll::OnEnable() {
    if (!m_canvasEvent) m_canvasEvent = GetComponentInParent<CanvasEvent>();
    if (CanvasEvent* ce = m_canvasEvent.get()) {
        // Registered under `this`, the key OnDisable() removes by, so enabling again does not
        // leave two handlers.
        ce->OnResolutionChange.Add([this](Vector2 a, Vector2 b) { onResolutionChange(a, b); }, this);
        m_resolution = ce->Resolution;
    }
    if (InputManager* input = InputManager::Instance())
        input->OnUIProgress.Add(
            [this](int phase, const std::string& name, float x, float y) { OnUIProgress(phase, name, x, y); },
            this);
    applyMargins();
    renew();
    if (engine::GameObject* debug = m_debugWindow.get()) debug->SetActive(false);
}

void UIVerticalScroll::OnDisable() {
    if (CanvasEvent* ce = m_canvasEvent.get()) ce->OnResolutionChange.RemoveAll(this);
    if (InputManager* input = InputManager::Existing()) input->OnUIProgress.RemoveAll(this);
    // A drag cut short here sends no OnTouchUp, and later moves are ignored until a new press.
    m_isActive = false;
}
