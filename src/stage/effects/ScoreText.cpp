/*
 * Shows a score and lifts it by 30 steps of 0.025, 0.75 units in all, before hiding it.
 */
#include "stage/effects/ScoreText.h"

#include "engine/core/GameObject.h"

void ScoreText::Show(int value) {
    // Activated first, because the coroutine started below needs an active object.
    gameObject()->SetActive(true);
    SetText(value, 0, 1.6f, 6);
    StopAllCoroutines();
    StartCoroutine(rise());
}

void ScoreText::OnEnable() {
    transform()->SetLocalScale({1.6f, 1.6f, 1.f});
    engine::Vector3 p = transform()->localPosition();
    transform()->SetLocalPosition({p.x, p.y, -0.1f});
}

engine::Routine ScoreText::rise() {
    for (int i = 0; i < 30; ++i) {
        transform()->Translate({0.f, 0.025f, 0.f});
        co_await engine::WaitForSeconds(0.016666668f);
    }
    gameObject()->SetActive(false);
}
