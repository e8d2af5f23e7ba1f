#include "app/StartupClock.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {
/// Seconds between the process start and this library's first use, read from the kernel: the
/// process's start in clock ticks since boot against the boot clock now.
double sinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0.0;
    // The command name (field 2) may hold spaces; fields after it follow the last ')'.
    size_t close = line.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    // Field 3 is the state; the start time is field 22.
    for (int i = 3; i < 22 && rest >> field;) ++i;
    long long ticks = 0;
    if (!(rest >> ticks)) return 0.0;
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    double now = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
    double started = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return now > started ? now - started : 0.0;
}

struct Origin {
    std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
    double before = sinceProcessStart();
};
const Origin& origin() {
    static const Origin o;
    return o;
}
// Taken while the program's statics are made, as close to the process start as code of ours runs.
[[maybe_unused]] const Origin& g_touch = origin();

std::array<std::optional<double>, StartupClock::kCount>& marks() {
    static std::array<std::optional<double>, StartupClock::kCount> m;
    return m;
}
double& waited() {
    static double w = 0.0;
    return w;
}
/// The waits counted, as [begin, end] in Now() readings.
std::vector<std::pair<double, double>>& waits() {
    static std::vector<std::pair<double, double>> w;
    return w;
}
}  // namespace

double StartupClock::Now() {
    const Origin& o = origin();
    return o.before + std::chrono::duration<double>(std::chrono::steady_clock::now() - o.at).count();
}

void StartupClock::Mark(Moment m) {
    if (m < 0 || m >= kCount) return;
    auto& slot = marks()[static_cast<size_t>(m)];
    if (!slot) slot = Now();
}

std::optional<double> StartupClock::At(Moment m) {
    if (m < 0 || m >= kCount) return std::nullopt;
    return marks()[static_cast<size_t>(m)];
}

void StartupClock::Waited(double since) {
    if (At(FirstInputFrame)) return;
    double now = Now();
    if (now <= since) return;
    waited() += now - since;
    waits().emplace_back(since, now);
}

double StartupClock::OutsideWaits(double from, double to) {
    double outside = to > from ? to - from : 0.0;
    for (const auto& [begin, end] : waits()) {
        double overlap = std::min(to, end) - std::max(from, begin);
        if (overlap > 0.0) outside -= overlap;  // the waits never overlap each other
    }
    return outside > 0.0 ? outside : 0.0;
}

double StartupClock::WaitedSeconds() {
    return waited();
}

void StartupClock::Reset() {
    marks().fill(std::nullopt);
    waited() = 0.0;
    waits().clear();
}

const char* StartupClock::Name(Moment m) {
    static constexpr std::array<const char*, kCount> kNames = {
        "services_started", "services_ready", "consent_asked",    "consent_answered", "intro_done",
        "loading_done",     "first_frame",    "first_game_frame", "first_input_frame"};
    return m >= 0 && m < kCount ? kNames[static_cast<size_t>(m)] : "";
}
