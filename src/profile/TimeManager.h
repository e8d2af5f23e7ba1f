#pragma once
// The corrected clock and the play clock.

#include <cstdint>

#include "app/ClassInstance.h"

class TimeManager : public ClassInstance<TimeManager> {
public:
    static std::string InstanceName() { return "TimeManager"; }
    /// Accumulated play time in seconds.
    int64_t Playtime() const { return m_playTime; }

protected:
    int64_t m_playTime = 0;
};
