#pragma once
// The attention badge on an entry or a slot: an image with a looping effect, shown while its
// condition holds (a gift to collect, an unseen item).

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

class NoticeUI : public engine::Behaviour {
  public:
    engine::Weak<engine::GameObject> m_noticeImage;
    engine::Weak<engine::ParticleSystem> m_particle;
    std::vector<engine::Weak<engine::ParticleSystem>> m_renderers;
    std::function<bool()> OnNoticeable;

    /// Keeps `condition` (when given) and applies it.
    void Set(std::function<bool()> condition);
    /// Applies the kept condition (nothing without one).
    void Refresh();
    /// Applies `noticeable`.
    void Refresh(bool noticeable);
    /// While shown: out of the visible range the effect stops, back in range it restarts.
    void RefreshRender(bool isOutRenderingRange);
    void SetRenderOrder(int order);
    /// The condition now (false without one).
    bool IsNoticeable() const;
    bool isShown() const;
};
