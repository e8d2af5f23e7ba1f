#pragma once
// A display area of a composite screen (content, ranking, home, store, balls). The host screen
// shows and hides its areas itself; nothing switches between them by type. Showing an area
// activates its object and plays its animator's "StartArea" state when it has an animator.

#include <cstdint>

#include "engine/core/Weak.h"
#include "ui/SFXHandler.h"

namespace engine {
class Animator;
}

enum class MainArea : int32_t { E_Content = 0, E_Rank = 1, E_Home = 2, E_Store = 3, E_Ball = 4, NUM = 5 };

class Area : public SFXHandler {
  public:
    static constexpr const char* ANIM_START = "StartArea";
    /// Normalised time below which the area still counts as animating.
    static constexpr float kAnimationDone = 0.98f;

    MainArea m_areaType = MainArea::E_Content;
    engine::Weak<engine::Animator> m_anim;

    /// Takes the object's own animator when none was set; marks the area initialised.
    virtual void Initialize();
    /// Initialises first if needed; when not shown yet: marks it shown, activates the object and
    /// plays "StartArea".
    virtual void OnDisplay();
    /// When shown: marks it hidden and deactivates the object.
    virtual void OnHide();
    /// Renews what the area shows (nothing in the base).
    virtual void Refresh() {}

    MainArea GetAreaType() const { return m_areaType; }
    bool IsDisplaying() const { return m_displaying; }
    bool IsInitialized() const { return m_initialized; }
    /// An animator exists and its current state is not yet at 98 %.
    bool IsAnimating() const;

  protected:
    bool m_initialized = false;
    bool m_displaying = false;
};

/// The play area: an area with nothing of its own.
class PlayContentArea : public Area {};

/// Marks an object with the area type it belongs to.
class ParamMainArea : public engine::Behaviour {
  public:
    MainArea mainAreaType = MainArea::E_Content;
};
