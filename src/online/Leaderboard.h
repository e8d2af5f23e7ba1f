#pragma once
// One leaderboard as the game last received it: the round with its start and end (Unix seconds;
// the manually reset board uses the smallest and largest 64-bit values), the ranking entries in
// the server's order, and the player's own entry.

#include <cstdint>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

class Leaderboard {
  public:
    struct UserData {
        int32_t position = 0;  // rank; 0 = not ranked
        int32_t score = 0;
        std::string nationalCode;
        std::string nickName;
    };
    static constexpr int64_t kNoStart = std::numeric_limits<int64_t>::min();
    static constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

    Leaderboard(int32_t round, int64_t startTime, int64_t endTime)
        : m_round(round), m_startTime(startTime), m_endTime(endTime) {}

    /// Unix seconds of the server-corrected clock (the device clock before it has synced): the
    /// time refreshTime and the round ends are read against.
    static int64_t Now();

    int32_t round() const { return m_round; }
    int64_t startTime() const { return m_startTime; }
    int64_t endTime() const { return m_endTime; }

    /// Whether the round has ended by the server-corrected clock: never offline, never for a board
    /// whose start equals its end or that spans all time.
    bool IsTimeOver() const;
    /// Replaces the entries with `list` (ranking entries: "rank", "score" and the "user_data" text
    /// with "nickname" and "national_code") and the own entry with `mine` unless it is empty;
    /// refreshTime := now. Entries that cannot be read are skipped (logged).
    void RefreshUser(const nlohmann::json& list, const nlohmann::json& mine);
    /// Reads one ranking entry; nullopt when it is not one.
    static std::optional<UserData> EntryOf(const nlohmann::json& element);

    int64_t refreshTime = 0;
    std::vector<UserData> userList;
    std::optional<UserData> myData;

  private:
    int32_t m_round;
    int64_t m_startTime, m_endTime;
};
