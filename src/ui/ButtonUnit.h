#pragma once
// A pressable list entry or button: the press animation on its animator ("Pressed" at the press,
// "Selected" at the release and the click), the positive button sound at the click, and a click
// event whose handlers are identified by an owner key, so the same owner is never connected twice.
//
// The event system calls the three pointer hooks when the unit's object (or a child) catches
// touches; lists that hit-test their entries themselves call them directly.

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/ui/EventInterfaces.h"
#include "ui/SFXHandler.h"

namespace engine {
class Animator;
struct PointerEventData;
}  // namespace engine

class ButtonUnit : public SFXHandler,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerClickHandler {
  public:
    static constexpr const char* TRIGGER_DOWN = "Pressed";
    static constexpr const char* TRIGGER_UP = "Selected";

    /// The press animation (may be null: then the unit only sounds and clicks).
    engine::Weak<engine::Animator> m_buttonAnimator;
    /// Raised by a click, after the sound.
    engine::Event<> OnClick;

    /// Adds `handler` under `owner` unless that owner is already connected (null owner or empty
    /// handler: nothing).
    void ConnectClickEvent(const void* owner, std::function<void()> handler);
    /// Removes the handler of `owner` if it is connected.
    void DisconnectClickEvent(const void* owner);
    /// Makes `handler` the only one (an empty handler or null owner changes nothing).
    void ConnectSingleClickEvent(const void* owner, std::function<void()> handler);
    /// With an owner given and any handler connected, removes all of them.
    void DisconnectSingleClickEvent(const void* owner);
    /// Whether `owner` has a handler connected.
    bool IsConnected(const void* owner) const;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

  protected:
    void OnDestroy() override;
    void trigger(const char* name);

  private:
    std::vector<const void*> m_owners;
};
