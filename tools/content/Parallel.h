#pragma once
// Runs independent jobs on a few threads. Results land in their own slots, so the output does
// not depend on which thread ran what.

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace content {

class Parallel {
  public:
    /// Calls fn(0) .. fn(n - 1), each exactly once, spread over the machine's cores.
    static void For(size_t n, const std::function<void(size_t)>& fn) {
        size_t threads = std::min<size_t>(n, std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8));
        std::atomic<size_t> next{0};
        auto worker = [&] {
            for (size_t i = next++; i < n; i = next++) fn(i);
        };
        std::vector<std::thread> pool;
        for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
        worker();
        for (auto& t : pool) t.join();
    }
};

}  // namespace content
