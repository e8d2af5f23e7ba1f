#pragma once
// Named events with text parameters for the analytics service. Events are written as JSON lines
// to "analytics.jsonl" in the data folder and kept in memory (the last few thousand) so tests
// can read what was sent. Failures are never reported to the caller.

#include <string>
#include <utility>
#include <vector>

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

    /// Events sent in this run, oldest first.
    static const std::vector<Event>& Sent();
    static void ClearSent();
    static int Count(const std::string& eventName);
};
