#include "app/Adapter.h"

void Adapter::Send(MESSAGE type) {
    switch (type) {
        case MESSAGE::AD_BANNER_SHOW:
            if (IsADInitialized) m_banner = true;
            break;
        case MESSAGE::AD_BANNER_HIDE:
            if (IsADInitialized) m_banner = false;
            break;
        case MESSAGE::AD_MIDDLE_SHOW:
            if (IsADInitialized) m_middle = true;
            break;
        case MESSAGE::AD_MIDDLE_HIDE:
            if (IsADInitialized) m_middle = false;
            break;
        default:
            break;
    }
}

void Adapter::Send(MESSAGE type, const std::string& str) {
    if (type == MESSAGE::AD_REWARD_SHOW) {
        currentRewardAdCase = str;
        Send(type);
    }
}

void Adapter::Send(MESSAGE type, std::function<void()> callback) {
    if (type != MESSAGE::AD_REWARD_RECEIVE || !callback) return;
    AdRewardReceivedEvent.Clear();
    AdRewardReceivedEvent.Add(std::move(callback));
}
