#pragma once
// The blocking popup ("BlindPopup"): no content and no actions, it only covers the screen so
// nothing below can be touched. Its back key is not handled, so the key reaches the screen
// below.

#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class BlindPopup : public UIScreen {
  public:
    static constexpr const char* kName = "BlindPopup";

    bool backkey() override { return false; }

    static engine::GameObject* Build(engine::Transform* parent);
};
