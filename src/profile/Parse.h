#pragma once
// Tolerant number parsing for table and save values: bad input gives 0 (false) and a log line.
// Parsing is culture-independent: '.' is the decimal point, surrounding white space is allowed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Parse {
  public:
    static int32_t StringToInt(std::string_view s);
    static float StringToFloat(std::string_view s);
    static int64_t StringToLong(std::string_view s);
    /// "True"/"False" in any case.
    static bool StringToBoolean(std::string_view s);
    /// Ticks (100 ns since 0001-01-01) of the local date and time at `seconds` after
    /// 1970-01-01 00:00 UTC.
    static int64_t UnixToLocal(int64_t seconds);

    // Strict forms for loaders that treat a bad number as a content error: nullopt, no log.
    static std::optional<int32_t> TryInt(std::string_view s);
    static std::optional<int64_t> TryLong(std::string_view s);
    static std::optional<float> TryFloat(std::string_view s);

    static std::string_view Trim(std::string_view s);
};
