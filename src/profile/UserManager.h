#pragma once
// The player's profile for the whole run: the current record, its save file per account, the
// profile values with their change events, and the save rules.

#include <string>
#include <vector>

#include "app/SceneService.h"
#include "engine/core/Event.h"
#include "profile/UserData.h"

class UserManager : public SceneService<UserManager> {
public:
    static constexpr const char* kObjectName = "UserManager";

    engine::Event<int> OnBallTypeChanged;
    engine::Event<int> OnRubyChanged;

    int Stage() const { return m_mainUserData.Stage; }
    void SetStage(int value);
    int TryCount() const { return m_mainUserData.TryCount; }
    void SetTryCount(int value);
    int BallType() const { return m_mainUserData.BallType; }
    void SetBallType(int value);

    // Account-state checks of the online flows: each is true when it opened a popup.
    bool ExpiredTokenWithPopup() { return false; }
    bool ConnectLeavedWithPopup() { return false; }
    bool ConnectBannedWithPopup() { return false; }
    bool ChooseUserDataWithPopup() { return false; }

    const UserData& data() const { return m_mainUserData; }

protected:
    UserData m_mainUserData;
};
