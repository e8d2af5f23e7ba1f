#pragma once
// Standard button and reward sounds for list entries, buttons and reward slots.

#include "engine/core/Component.h"

class SFXHandler : public engine::Behaviour {
  public:
    static constexpr const char* FORMAT_SOUND = "brick_sfx_{0}";
    static constexpr int INDEX_BUTTON_POSITIVE = 18;
    static constexpr int INDEX_BUTTON_NEGATIVE = 19;
    static constexpr int INDEX_REWARD_BOX = 15;
    static constexpr int INDEX_REWARD_RUBY = 16;
    static constexpr int INDEX_REWARD_ITEM = 17;

    virtual void OnPlayPositiveButton() { play(INDEX_BUTTON_POSITIVE); }
    virtual void OnPlayNegativeButton() { play(INDEX_BUTTON_NEGATIVE); }
    virtual void OnPlayUnfoldRewardBox() { play(INDEX_REWARD_BOX); }
    virtual void OnPlayReceiveRewardRuby() { play(INDEX_REWARD_RUBY); }
    virtual void OnPlayReceiveRewardItem() { play(INDEX_REWARD_ITEM); }

    /// Plays "brick_sfx_{index}" with the button request (restart, no minimum, unscaled).
    static void play(int index);
};
