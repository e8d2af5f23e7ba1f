/*
 * Turns table and save text into numbers and booleans. parseInteger and parseFloat trim the text,
 * demand that all of it is consumed and otherwise return nullopt with a reason. The Try forms pass
 * that result on silently, while the StringTo number forms send the reason to reportFailure, which
 * logs it and supplies zero. StringToBoolean does its own matching and logging.
 */
#include "profile/Parse.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"
#include "profile/Helper.h"

namespace {
constexpr const char* kFormatError = "Input string was not in a correct format.";

template <class T>
const char* rangeError() {
    if constexpr (sizeof(T) == 4) return "Value was either too large or too small for an Int32.";
    return "Value was either too large or too small for an Int64.";
}

template <class T>
std::optional<T> parseInteger(std::string_view s, const char** error) {
    s = Parse::Trim(s);
    // from_chars takes a minus sign but no plus, so a leading '+' is removed by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Format is judged before range. On overflow from_chars still moves `end` past the digits, so
    // 99999999999x is a format error here, while a plain 99999999999 read as int32_t goes on to
    // the range check below.
    if (s.empty() || ec == std::errc::invalid_argument || end != s.data() + s.size()) {
        if (error) *error = kFormatError;
        return std::nullopt;
    }
    if (ec == std::errc::result_out_of_range) {
        if (error) *error = rangeError<T>();
        return std::nullopt;
    }
    return value;
}

std::optional<float> parseFloat(std::string_view s, const char** error) {
    s = Parse::Trim(s);
    // strtof needs a terminating NUL, which a string_view does not promise.
    std::string copy(s);
    if (copy.empty()) {
        if (error) *error = kFormatError;
        return std::nullopt;
    }
    // strtof follows the C locale, which the game never changes: '.' is the decimal point.
    char* end = nullptr;
    // strtof leaves errno alone on success, so a stale ERANGE would make the literal text "inf"
    // look like an overflow.
    errno = 0;
    float v = std::strtof(copy.c_str(), &end);
    // "nan" and "inf" are no numbers a table means; they would poison every sum they enter.
    if (end != copy.c_str() + copy.size() || std::isnan(v) || (std::isinf(v) && errno != ERANGE)) {
        if (error) *error = kFormatError;
        return std::nullopt;
    }
    // 1e50 arrives here as infinity with ERANGE. An underflow may set ERANGE too, but its result
    // is finite and is kept.
    if (errno == ERANGE && std::isinf(v)) {
        if (error) *error = "Value was either too large or too small for a Single.";
        return std::nullopt;
    }
    return v;
}

template <class T>
T reportFailure(std::string_view s, const char* kind, const char* error) {
    // Blank text is logged without a reason, as there is nothing in it to be malformed.
    if (Parse::Trim(s).empty()) {
        engine::Log::Error("Utility - Parse string {0} value to {1} value is failed", s, kind);
    } else {
        engine::Log::Error("Utility - Parse string {0} value to {1} value is failed\n{2}", s, kind, error);
    }
    return T{};
}
}  // namespace

// The result is a view into the caller's text and must not outlive it; text of white space alone
// gives an empty view.
std::string_view Parse::Trim(std::string_view s) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<int32_t> Parse::TryInt(std::string_view s) {
    return parseInteger<int32_t>(s, nullptr);
}
std::optional<int64_t> Parse::TryLong(std::string_view s) {
    return parseInteger<int64_t>(s, nullptr);
}
std::optional<float> Parse::TryFloat(std::string_view s) {
    return parseFloat(s, nullptr);
}

int32_t Parse::StringToInt(std::string_view s) {
    const char* error = kFormatError;
    if (auto v = parseInteger<int32_t>(s, &error)) return *v;
    return reportFailure<int32_t>(s, "int", error);
}

int64_t Parse::StringToLong(std::string_view s) {
    const char* error = kFormatError;
    if (auto v = parseInteger<int64_t>(s, &error)) return *v;
    return reportFailure<int64_t>(s, "long", error);
}

float Parse::StringToFloat(std::string_view s) {
    const char* error = kFormatError;
    if (auto v = parseFloat(s, &error)) return *v;
    return reportFailure<float>(s, "float", error);
}

bool Parse::StringToBoolean(std::string_view s) {
    std::string_view t = Trim(s);
    // Only `a` is lowered, so `b` has to be passed in lower case.
    auto equalsNoCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
        return true;
    };
    if (equalsNoCase(t, "true")) return true;
    if (equalsNoCase(t, "false")) return false;
    engine::Log::Error("Utility - Parse string {0} value to bool value is failed", s);
    return false;
}

int64_t Parse::UnixToLocal(int64_t seconds) {
    return Helper::ToLocalTicks(Helper::ToDateTime(seconds));
}
