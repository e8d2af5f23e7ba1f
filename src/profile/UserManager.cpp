#include "profile/UserManager.h"

void UserManager::SetStage(int value) {
    if (value == m_mainUserData.Stage) return;
    m_mainUserData.Stage = value;
    m_mainUserData.TryCount = 0;
}

void UserManager::SetTryCount(int value) {
    if (value == m_mainUserData.TryCount) return;
    m_mainUserData.TryCount = value;
}

void UserManager::SetBallType(int value) {
    if (value == m_mainUserData.BallType) return;
    m_mainUserData.BallType = value;
    OnBallTypeChanged.Invoke(value);
}
