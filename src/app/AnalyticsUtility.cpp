/*
 * Turns analytics calls into named events with text parameters and stores them twice: as a JSON
 * line in a size-limited file and in a list in memory. The SendEvent forms end in record(), and
 * the advert and once-only forms go through SendEvent. The once-only forms first spend a flag in
 * PlayerPrefs, while the list starts empty with each run and drops its older half when full.
 */
#include "app/AnalyticsUtility.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "platform/AdvertService.h"
#include "platform/DataFolder.h"
#include "platform/PlayerPrefs.h"
#include "platform/RotatingLog.h"

namespace {
constexpr size_t kKept = 4096;
constexpr const char* kFileName = "analytics.jsonl";
// About ten thousand events; the previous ten thousand stay in "analytics.jsonl.1".
constexpr size_t kMaxFileBytes = 1u << 20;
std::vector<AnalyticsUtility::Event>& sent() {
    static std::vector<AnalyticsUtility::Event> s;
    return s;
}

void record(AnalyticsUtility::Event e) {
    nlohmann::json line;
    line["event"] = e.name;
    nlohmann::json params = nlohmann::json::object();
    // A repeated key keeps its last value in the file, while the list in memory keeps both pairs.
    for (const auto& [k, v] : e.parameters) params[k] = v;
    line["parameters"] = params;
    // Append-only log: a torn last line after a crash loses one event, never a save.
    // Without a data folder (no home to put it in) the event is kept in memory only.
    if (std::filesystem::path dir = DataFolder::Path(); !dir.empty())
        RotatingLog::AppendLine(dir / kFileName, line.dump(), kMaxFileBytes);
    auto& s = sent();
    // At 4096 events the oldest 2048 go at once and the new one makes 2049. Dropping half avoids
    // shifting the whole vector for each further event.
    if (s.size() >= kKept) s.erase(s.begin(), s.begin() + static_cast<long>(kKept / 2));
    s.push_back(std::move(e));
}

bool onceAllowed(const std::string& eventName, const std::string& flag) {
    // Refused before the flag is touched, so an empty name does not use up the one send.
    if (eventName.empty() || flag.empty()) return false;
    if (PlayerPrefs::GetInt(flag, 0) != 0) return false;
    // The flag is stored before the caller sends, so a crash in between loses the event but cannot
    // repeat it.
    PlayerPrefs::SetInt(flag, 1);
    PlayerPrefs::Save();
    return true;
}
}  // namespace

void AnalyticsUtility::SendEvent(const std::string& eventName) {
    record({eventName, {}});
}

void AnalyticsUtility::SendEvent(const std::string& eventName, const std::string& key,
                                 const std::string& value) {
    record({eventName, {{key, value}}});
}

void AnalyticsUtility::SendEvent(const std::string& eventName, const std::vector<std::string>& keys,
                                 const std::vector<std::string>& values) {
    if (keys.size() != values.size()) return;
    Event e{eventName, {}};
    for (size_t i = 0; i < keys.size(); ++i) e.parameters.emplace_back(keys[i], values[i]);
    record(std::move(e));
}

void AnalyticsUtility::SendEventOnce(const std::string& eventName, const std::string& onceFlagKey) {
    if (onceAllowed(eventName, onceFlagKey)) SendEvent(eventName);
}

void AnalyticsUtility::SendEventOnce(const std::string& eventName, const std::string& key,
                                     const std::string& value, const std::string& onceFlagKey) {
    if (onceAllowed(eventName, onceFlagKey)) SendEvent(eventName, key, value);
}

void AnalyticsUtility::SendEventOnce(const std::string& eventName, const std::vector<std::string>& keys,
                                     const std::vector<std::string>& values, const std::string& onceFlagKey) {
    // Checked before onceAllowed because SendEvent drops unequal lists, and by then the flag would
    // be spent on an event never sent.
    if (keys.size() != values.size()) return;
    if (onceAllowed(eventName, onceFlagKey)) SendEvent(eventName, keys, values);
}

void AnalyticsUtility::SendADEvent(const std::string& adUnitId, const AdRevenueInfo& adInfo) {
    // Keys and values pair up by position, six of each; adding to one list alone makes SendEvent
    // drop the whole event silently.
    SendEvent("ad_impression", {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"},
              {kAdPlatform, adInfo.networkName, adUnitId, adInfo.adFormat,
               engine::Format("{0}", adInfo.revenue), "USD"});
}

void AnalyticsUtility::SendADEvent(const AdRevenueInfo& adInfo) {
    SendEvent(
        kAttributionEvent, {"source", "revenue", "currency", "revenue_network", "revenue_unit"},
        {kAdPlatform, engine::Format("{0}", adInfo.revenue), "USD", adInfo.networkName, adInfo.placement});
}

const std::vector<AnalyticsUtility::Event>& AnalyticsUtility::Sent() {
    // The live list itself: later events and ClearSent() change it and can invalidate references
    // to its elements.
    return sent();
}
void AnalyticsUtility::ClearSent() {
    sent().clear();
}
int AnalyticsUtility::Count(const std::string& eventName) {
    int n = 0;
    // Counts only what is still held, so the result can fall after record() drops the older half.
    for (const auto& e : sent())
        if (e.name == eventName) ++n;
    return n;
}
