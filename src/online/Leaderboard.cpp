/*
 * Holds one ranking round and fills it from the server's JSON. RefreshUser passes each element
 * through EntryOf, which relies on int32Of for the numbers, and stamps the time from Now, the
 * clock IsTimeOver also uses.
 */
#include "online/Leaderboard.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "platform/DeviceClock.h"
#include "platform/Reachability.h"
#include "profile/Helper.h"
#include "profile/TimeManager.h"

int64_t Leaderboard::Now() {
    if (TimeManager* clock = TimeManager::Instance()) return Helper::ToTimeStamp(clock->CurrentDate());
    return DeviceClock::UnixMillis() / 1000;
}

namespace {
using nlohmann::json;

int64_t now() {
    return Leaderboard::Now();
}

std::optional<int32_t> int32Of(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    int64_t v = 0;
    if (it->is_number_integer()) {
        v = it->get<int64_t>();
    } else if (it->is_string()) {
        try {
            // Numbers sent as strings are accepted. stoll throws on text without a leading number
            // or beyond 64 bits, and both cases become nullopt.
            v = std::stoll(it->get<std::string>());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // Values beyond 32 bits are refused here instead of being cut to a wrong rank or score.
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}
}  // namespace

bool Leaderboard::IsTimeOver() const {
    if (!Reachability::IsReachable() || m_startTime == m_endTime) return false;
    if (m_startTime == kNoStart && m_endTime == kNoEnd) return false;
    // The end second itself counts as over: with an end of 1000, 999 gives false and 1000 gives
    // true.
    return now() >= m_endTime;
}

std::optional<Leaderboard::UserData> Leaderboard::EntryOf(const json& element) {
    if (!element.is_object()) return std::nullopt;
    auto rank = int32Of(element, "rank"), score = int32Of(element, "score");
    if (!rank || !score) return std::nullopt;
    UserData d{*rank, *score, {}, {}};
    auto it = element.find("user_data");
    if (it != element.end() && it->is_string()) {
        json entry;
        // user_data is JSON inside a string, so it needs a second parse. If that fails, the entry
        // is kept with empty names.
        if (engine::JsonText::Parse(it->get<std::string>(), entry) && entry.is_object()) {
            if (auto n = entry.find("nickname"); n != entry.end() && n->is_string())
                d.nickName = n->get<std::string>();
            if (auto c = entry.find("national_code"); c != entry.end() && c->is_string())
                d.nationalCode = c->get<std::string>();
        }
    }
    return d;
}

void Leaderboard::RefreshUser(const json& list, const json& mine) {
    userList.clear();
    refreshTime = now();
    if (list.is_array()) {
        for (const json& element : list) {
            if (auto entry = EntryOf(element))
                userList.push_back(*entry);
            else
                engine::Log::Error("Leaderboard - a ranking entry from the server is not readable; skipped");
        }
    }
    // myData has a value from here on. An empty or unreadable own entry keeps the previous one, or
    // the default with position 0 on the first refresh.
    if (!myData) myData = UserData{};
    if (mine.is_object() && !mine.empty())
        if (auto own = EntryOf(mine)) myData = *own;
}
