#pragma once
// "MoreScene": where a plain MOREGAME message lands once the cross-promotion page is closed. It
// shows the backdrop for a frame and hands the player back to the game through "04_Loading".

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class MoreScene : public engine::Behaviour {
  public:
    static constexpr const char* kSceneName = "MoreScene";
    static void Register();

  protected:
    void Start() override;

  private:
    engine::Routine handBack();
};
