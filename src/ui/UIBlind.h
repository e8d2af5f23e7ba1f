#pragma once
// A full-screen transparent layer that blocks every touch while the stage runs a sequence the
// player must not interrupt. One per scene, found (not created).

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class UIBlind : public engine::Behaviour {
public:
    static inline engine::Event<> OnEnableEvent;
    static inline engine::Event<> OnDisableEvent;
    static inline engine::Event<> OnTouchEvent;

    static void Show(float alpha);
    /// Shows for `frame` frames, then hides.
    static void ShowWithTimer(float alpha, int frame);
    static void Hide();
    static bool IsShown();

    float alpha = 0.f;
    bool isTimer = false;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static UIBlind* find();
    engine::Routine timer(int frames);
    engine::Coroutine m_timer;
};
