#include "ui/UIBlind.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

UIBlind* UIBlind::find() { return engine::FindObjectOfType<UIBlind>(true); }

void UIBlind::OnEnable() { OnEnableEvent.Invoke(); }
void UIBlind::OnDisable() { OnDisableEvent.Invoke(); }

void UIBlind::Show(float a) {
    UIBlind* b = find();
    if (!b) return;
    b->alpha = a;
    if (auto* image = b->GetComponent<engine::Image>()) image->SetAlpha(a);
    b->gameObject()->SetActive(true);
}

void UIBlind::ShowWithTimer(float a, int frame) {
    Show(a);
    UIBlind* b = find();
    if (!b || !b->gameObject()->activeInHierarchy()) return;
    b->StopCoroutine(b->m_timer);
    b->m_timer = b->StartCoroutine(b->timer(frame));
}

engine::Routine UIBlind::timer(int frames) {
    isTimer = true;
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    isTimer = false;
    gameObject()->SetActive(false);
}

void UIBlind::Hide() {
    UIBlind* b = find();
    if (!b) return;
    b->isTimer = false;
    b->gameObject()->SetActive(false);
}

bool UIBlind::IsShown() {
    UIBlind* b = find();
    return b && b->gameObject()->activeInHierarchy();
}
