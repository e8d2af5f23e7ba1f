/*
 * Works out a shared height from the current ball type's pixel size, on enable and again at each
 * change of type, until the component is disabled.
 */
#include "stage/balls/CheckBallDeadLine.h"

#include "engine/core/GameObject.h"
#include "profile/UserManager.h"
#include "stage/balls/BallData.h"

void CheckBallDeadLine::Refresh() {
    int pixel = BallData::CurrentPackage().pixel;
    // A pixel value of 40 adds 0.2 to the resting height.
    ValueY = BallData::GetPosition(pixel).y + static_cast<float>(pixel) * 0.005f;
}

void CheckBallDeadLine::OnEnable() {
    if (!ballData) ballData = engine::FindObjectOfType<BallData>(true);
    if (UserManager* user = UserManager::Instance())
        user->OnBallTypeChanged.Add([](int) { Refresh(); }, this);
    Refresh();
}

void CheckBallDeadLine::OnDisable() {
    if (UserManager* user = UserManager::Existing()) user->OnBallTypeChanged.RemoveAll(this);
}
