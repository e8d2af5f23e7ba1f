#include "stage/screen/PopupPreview.h"

#include <cmath>

#include "engine/core/Log.h"
#include "profile/RewardType.h"
#include "stage/GameScene.h"
#include "stage/screen/FailPopup.h"
#include "stage/screen/ResultPopup.h"
#include "ui/NoticePopup.h"
#include "ui/RewardPopup.h"
#include "ui/UIManager.h"

namespace {
/// Score that earns `stars` in a Normal stage.
int scoreFor(int stars, int target) {
    float share = stars >= 3 ? 1.f : stars == 2 ? 0.8f : 0.3f;
    return static_cast<int>(std::ceil(static_cast<float>(target) * share));
}
}  // namespace

bool PopupPreview::Open(const std::string& name, int stars) {
    GameScene* g = GameScene::Instance();
    UIManager* ui = UIManager::Instance();
    if (!g || !ui) {
        engine::Log::Error("no stage is open; popup {0} not shown", name);
        return false;
    }
    if (name == ResultPopup::kName || name == FailPopup::kName) {
        bool failed = name == FailPopup::kName || stars == 0;
        g->isFail = failed;
        if (!failed && stars > 0) g->m_score = scoreFor(stars, g->m_targetScore);
        if (name == ResultPopup::kName) g->activeUIBackground(true);
        return ui->ShowPopup(name) != nullptr;
    }
    if (name == NoticePopup::kName) {
        NoticePopup::ExitShow();
        return true;
    }
    if (name == RewardPopup::kName) {
        RewardPopup* p = RewardPopup::Show(static_cast<int>(RewardType::Ruby), 500);
        if (!p) return false;
        p->AddReward(static_cast<int>(RewardType::Item_Rocket), 2);
        p->AddReward(static_cast<int>(RewardType::Item_Undo), 1);
        p->SetText(7127);
        return true;
    }
    NoticePopup::OpenOrComingSoon(name);
    return true;
}
