#pragma once
// A long vertical list drawn with a small, fixed set of row objects (UIScrollObject) that are
// moved, recycled and refilled as the player drags, instead of one object per data row.
//
// The component sits on the list's window, whose rectangle it places on its canvas with the four
// margins; it must catch touches itself (a transparent raycast-target image) while its rows and
// their entries do not. Pointer input comes straight from InputManager's UI events: a drag that
// begins on the window moves the rows by the pointer's movement times `m_speed`, and only while
// the pointer moves (no inertia). The first row stops at the window's top, the last row's lower
// edge at the window's bottom.
//
// Geometry, in canvas units: a row's anchored y is its top edge, 0 at the window's top and
// negative below; rows are `m_distance` apart and as high. The band runs from 0 down to
// m_top + m_bottom - the reference height (the canvas's height); rows are kept for the band plus
// one pitch above and below, created or reused as they come in and taken out of use two pitches
// beyond. Data indexes run from MIN_INDEX to MAX_INDEX - 1.
//
// Touches: a press on the window raises OnTouchDown (position in canvas units from the canvas's
// bottom-left, and the object under the pointer); the release raises OnTouchUp with the same
// when it ended within 0.3 (normalised screen units) of the press, a tap, or with (0, 0) and no
// object when it was a drag or the pointer left the window. Rows hear both while they are in use.

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

class CanvasEvent;
class UIScrollObject;
namespace engine {
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

class UIVerticalScroll : public engine::Behaviour {
  public:
    /// Makes one row object under `parent` (the list's window) and returns its row component.
    using RowTemplate = std::function<UIScrollObject*(engine::Transform* parent)>;
    /// Release within this distance of the press (normalised screen units) is a tap.
    static constexpr float kTapDistance = 0.3f;

    // ---- layout (scene data) -------------------------------------------------------------------
    float m_top = 0.f;
    float m_bottom = 0.f;
    float m_right = 0.f;
    float m_left = 0.f;
    /// Row pitch (and row height), canvas units; must be above 0.
    float m_distance = 100.f;
    /// Drag factor.
    float m_speed = 1.f;

    // ---- data range ----------------------------------------------------------------------------
    int MIN_INDEX = 1;
    /// One past the last data index.
    int MAX_INDEX = INT_MAX;
    /// The row shown near the middle when the list is filled from scratch.
    int m_currentIndex = 0;

    // ---- state -----------------------------------------------------------------------------------
    /// Top (0) and bottom of the visible band, recomputed on every renewal.
    float INSIDE_MAX_VALUE = 0.f;
    float INSIDE_MIN_VALUE = 0.f;
    int currentMinIndex = 0;
    int currentMaxIndex = -1;
    /// Every row object made so far, in use or idle; rows are never destroyed.
    std::vector<engine::Weak<UIScrollObject>> m_pool;
    RowTemplate m_template;
    /// A drag that began on the list is in progress.
    bool m_isActive = false;
    /// Previous pointer position and touch-down position (normalised 0..1).
    engine::Vector2 m_prePosition{};
    engine::Vector2 m_downPosition{};

    engine::Event<engine::Vector2, engine::GameObject*> OnTouchDown;
    engine::Event<engine::Vector2, engine::GameObject*> OnTouchUp;

    /// The canvas watcher; found among the parents when the list is shown, if not set.
    engine::Weak<CanvasEvent> m_canvasEvent;
    engine::Vector2 m_resolution{};

    /// Debug window and marker: hidden when the list is shown; SetDebugger moves and tints the
    /// marker (anchored position in the window).
    engine::Weak<engine::GameObject> m_debugWindow;
    engine::Weak<engine::Image> m_debugMarker;
    void SetDebugger(engine::Vector2 position, engine::Color color);

    // ---- operations ------------------------------------------------------------------------------
    /// Sets the data range (rows `min` to `max` - 1) and renews.
    void setValue(int min, int max);
    /// Takes every row out of use; they are refilled on the next renewal.
    void restart();
    /// Fills the band: places rows from scratch, or extends above and below, then takes out of use
    /// the rows far outside the band or outside the data range.
    void renew();
    /// Moves the rows by `yValue` canvas units times `m_speed` (positive = up), stopping at the
    /// ends, and renews.
    void drawView(float yValue);
    /// Gives a row a data index; the base sets it (the row redraws when it changed).
    virtual void SendToObject(UIScrollObject* target, int dataIndex);
    /// The pointer handler (InputManager::OnUIProgress while shown): phase, the name of the UI
    /// object under the pointer, normalised position.
    void OnUIProgress(int phase, const std::string& targetName, float x, float y);

    /// The first UI object under the pointer, or null.
    static engine::GameObject* currentOverObject();
    static std::string currentOverObjectName();

    int currentIndex() const { return m_currentIndex; }
    bool isActive() const { return m_isActive; }
    float top() const { return m_top; }
    float bottom() const { return m_bottom; }
    float right() const { return m_right; }
    float left() const { return m_left; }
    float distance() const { return m_distance; }
    CanvasEvent* canvasEvent() const { return m_canvasEvent.get(); }
    /// The list's window.
    engine::RectTransform* rect() const;
    /// Rows in use, in no particular order.
    std::vector<UIScrollObject*> activeRows() const;
    /// The row in use showing `dataIndex`, or null.
    UIScrollObject* rowOf(int dataIndex) const;
    /// Row objects made so far (in use or idle).
    int rowObjectCount() const { return static_cast<int>(m_pool.size()); }
    /// Height the band is measured against: the reference rectangle's, else the canvas's.
    float referenceHeight() const;
    /// Normalised screen position to canvas units (from the canvas's bottom-left).
    engine::Vector2 toCanvas(engine::Vector2 normalised) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    UIScrollObject* getRow();
    void place(UIScrollObject* row, float y);
    /// One movement of at most a pitch; false when the list cannot move that way.
    bool moveBy(float v);
    void applyMargins();
    engine::Canvas* rootCanvas() const;
    void onResolutionChange(engine::Vector2 old, engine::Vector2 now);
};
