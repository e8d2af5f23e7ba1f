#pragma once
// Named events with text parameters for the analytics service, and advert revenue for the
// analytics and the attribution services. Events are written as JSON lines to "analytics.jsonl"
// in the data folder and kept in memory (the last few thousand) so tests can read what was sent;
// attribution records go the same way under the name "attribution_ad_revenue". Failures are never
// reported to the caller.

#include <string>
#include <utility>
#include <vector>

struct AdRevenueInfo;

class AnalyticsUtility {
  public:
    struct Event {
        std::string name;
        std::vector<std::pair<std::string, std::string>> parameters;
    };

    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, const std::string& key, const std::string& value);
    /// Sends nothing when the arrays differ in length.
    static void SendEvent(const std::string& eventName, const std::vector<std::string>& keys,
                          const std::vector<std::string>& values);
    /// Sends once per device: only while the integer preference `onceFlagKey` is 0, then sets it.
    static void SendEventOnce(const std::string& eventName, const std::string& onceFlagKey);
    static void SendEventOnce(const std::string& eventName, const std::string& key, const std::string& value,
                              const std::string& onceFlagKey);
    static void SendEventOnce(const std::string& eventName, const std::vector<std::string>& keys,
                              const std::vector<std::string>& values, const std::string& onceFlagKey);

    /// Advert revenue to the analytics service: "ad_impression" with "ad_platform", "ad_source",
    /// "ad_unit_name", "ad_format", "value" and "currency" = "USD".
    static void SendADEvent(const std::string& adUnitId, const AdRevenueInfo& adInfo);
    /// Advert revenue to the attribution service: source, revenue in USD, network, placement.
    static void SendADEvent(const AdRevenueInfo& adInfo);
    /// The mediation service's name, as the revenue events carry it.
    static constexpr const char* kAdPlatform = "LocalMediation";
    static constexpr const char* kAttributionEvent = "attribution_ad_revenue";

    /// Events sent in this run, oldest first.
    static const std::vector<Event>& Sent();
    static void ClearSent();
    static int Count(const std::string& eventName);
};
