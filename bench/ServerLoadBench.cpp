// The game server under load, on loopback only: 200 simulated players sign in, then save and read
// their profiles and submit scores for a fixed time (60 s by default; BRICKVOLLEY_LOAD_SECONDS
// shortens it) against SQLite and against PostgreSQL (a throwaway cluster, skipped when its
// binaries are missing). Reports requests per second and the p50/p99 latency, then checks that
// every player's last saved profile reads back byte for byte and every best score is on the board.
#ifdef BV_HAVE_SERVER
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "SqlConnection.h"
#include "online/Crypto.h"
#include "support/PostgresCluster.h"
#include "support/TempDir.h"

namespace {
using nlohmann::json;
using Clock = std::chrono::steady_clock;
// Each player is one thread with its own client and its own slot in the results.
constexpr int kPlayers = 200;
constexpr int kDefaultSeconds = 60;

int loadSeconds() {
    const char* s = std::getenv("BRICKVOLLEY_LOAD_SECONDS");
    // atoi gives 0 for text that is not a number, so an unset, unreadable, zero or negative
    // setting falls back to 60 seconds.
    int v = s ? std::atoi(s) : 0;
    return v > 0 ? v : kDefaultSeconds;
}

// What one player's thread records. Only that thread writes its slot, and the main thread reads it
// after the join, so no lock is needed.
struct PlayerResult {
    // The last profile the server answered with result_code 1; the final check compares storage
    // with it.
    std::string lastProfile;
    int64_t bestScore = 0;
    std::vector<double> latencies;  // milliseconds
    int failures = 0;
    bool signedIn = false;
};

void RunLoad(benchmark::State& state, const std::string& db) {
    TempDir dir;
    // The limit is set far above what the load is expected to reach, so that the run measures the
    // server's work and not its throttling.
    dir.Write("server.json", R"({"requestsPerMinute": 1000000})");
    bvserver::ServerOptions o;
    o.dataDir = dir.path();
    o.db = db;
    // A player has at most one request in flight, so 216 threads leave 16 to spare.
    o.threads = kPlayers + 16;
    bvserver::GameServer server(o);
    server.Start();
    const bvserver::ServerConfig& config = server.service().config();
    const int seconds = loadSeconds();
    // Sized once before the threads start, because each thread holds a reference into it for the
    // whole run.
    std::vector<PlayerResult> results(kPlayers);

    for (auto _ : state) {
        std::vector<std::thread> threads;
        auto until = Clock::now() + std::chrono::seconds(seconds);
        for (int i = 0; i < kPlayers; ++i) {
            // The index is captured by value, as the loop goes on changing its own. The rest is
            // captured by reference and outlives the threads, which are joined within the same
            // iteration.
            threads.emplace_back([&, i] {
                PlayerResult& r = results[static_cast<size_t>(i)];
                httplib::SSLClient client("127.0.0.1", server.port());
                // The connection is real TLS with verification on, checked against the server's
                // own CA file, so its cost is part of the latencies.
                client.set_ca_cert_path(server.caFile().c_str());
                client.enable_server_certificate_verification(true);
                client.set_read_timeout(10, 0);
                auto post = [&](const char* path, httplib::Params form) -> json {
                    form.emplace("game_code", config.gameCode);
                    auto start = Clock::now();
                    auto res = client.Post(path, form);
                    // Recorded before the reply is judged, so failed and timed-out requests count
                    // in the percentiles too.
                    r.latencies.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    if (!res || res->status != 200) {
                        ++r.failures;
                        return json();
                    }
                    // With exceptions turned off, a malformed body yields a discarded value. It is
                    // not an object, so the next line counts it as a failure.
                    json j = json::parse(res->body, nullptr, false);
                    if (!j.is_object() || j.value("result_code", 0) <= 0) ++r.failures;
                    return j;
                };
                // Sign in, trying again while the time lasts (200 players arrive at once).
                std::string token;
                while (token.empty() && Clock::now() < until) {
                    // A new code is made for each attempt, since it is built from the current
                    // time.
                    std::string code = *Crypto::CreateAuthCode(std::to_string(std::time(nullptr)),
                                                               config.authKey, config.authIv);
                    json in = post("/user/info", {{"auth_code", code},
                                                  {"platform", "google"},
                                                  {"user_id", "load-" + std::to_string(i)}});
                    if (in.is_object() && in.contains("user_data"))
                        token = in["user_data"].value("user_token", "");
                }
                // The time ran out before a sign-in succeeded. signedIn stays false and the final
                // check passes over this player.
                if (token.empty()) return;
                r.signedIn = true;
                // One round is a save, a read and a score. The deadline is tested only between
                // rounds, so a round that has begun is finished even if it runs past the end.
                for (int v = 1; Clock::now() < until; ++v) {
                    // SaveVersion makes each round's profile different, so a stale one cannot pass
                    // for the latest. The Star string varies the size from 0 to 199 characters.
                    std::string profile = json{{"SaveVersion", v},
                                               {"Stage", v % 300},
                                               {"Coin", v * 7},
                                               {"Star", std::string(v % 200, '3')}}
                                              .dump();
                    json saved = post("/game/save",
                                      {{"user_token", token}, {"game_key", "main"}, {"game_data", profile}});
                    if (saved.value("result_code", 0) == 1) r.lastProfile = profile;
                    // Timed and counted like the others, but its content is not compared here; the
                    // stored profile is checked after the run.
                    post("/game/get", {{"user_token", token}, {"game_key", "main"}});
                    // Always 1 to 50 above the last accepted score, so each accepted score is a
                    // new best. In round 1 player 0 sends 0 + 1 + 31 = 32.
                    int64_t score = r.bestScore + 1 + (v * 31 + i) % 50;
                    json sent =
                        post("/leaderboard/save", {{"user_token", token},
                                                   {"lb_code", config.weeklyCode},
                                                   {"user_data", R"({"nickname":"","national_code":"KR"})"},
                                                   {"score", std::to_string(score)}});
                    if (sent.value("result_code", 0) == 1) r.bestScore = score;
                }
            });
        }
        for (auto& t : threads) t.join();
    }

    // Every player's last acknowledged profile and best score are there.
    std::vector<double> all;
    int failures = 0, lost = 0, missing = 0, signedIn = 0;
    for (int i = 0; i < kPlayers; ++i) {
        const PlayerResult& r = results[static_cast<size_t>(i)];
        all.insert(all.end(), r.latencies.begin(), r.latencies.end());
        failures += r.failures;
        if (!r.signedIn) continue;
        ++signedIn;
        // Reads the storage directly instead of through requests, so the check adds nothing to the
        // latencies. It comes before Stop, while the server is still up.
        auto account = server.storage().FindAccount("load-" + std::to_string(i));
        auto stored = account ? server.storage().LoadGame(account->id, "main") : std::nullopt;
        // A missing account or profile is an empty optional, which differs from any string and so
        // counts as lost. A player with no acknowledged save has nothing to lose.
        if (!r.lastProfile.empty() && stored != r.lastProfile) ++lost;
        auto round = server.service().WeeklyRound(server.service().Now());
        auto rank =
            account ? server.storage().RankOf(config.weeklyCode, round.round, account->id) : std::nullopt;
        if (r.bestScore > 0 && (!rank || rank->score != r.bestScore)) ++missing;
    }
    server.Stop();
    std::sort(all.begin(), all.end());
    // Takes the sorted value at the truncated index: for 1000 latencies p99 is 0.99 * 999 =
    // 989.01, so element 989. It relies on the sort above.
    auto pct = [&](double p) { return all.empty() ? 0.0 : all[static_cast<size_t>(p * (all.size() - 1))]; };
    state.counters["players"] = kPlayers;
    state.counters["signed_in"] = signedIn;
    state.counters["seconds"] = seconds;
    state.counters["requests"] = static_cast<double>(all.size());
    state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_ms"] = pct(0.50);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["failed_requests"] = failures;
    state.counters["profiles_lost"] = lost;
    state.counters["scores_missing"] = missing;
    // Lost data fails the benchmark, while failed requests are only reported in their counter.
    if (lost || missing) state.SkipWithError("a saved profile or a best score did not read back");
}

void BM_ServerLoadSqlite(benchmark::State& state) {
    RunLoad(state, "");
}
// One iteration is already a whole timed load. Real time is used because the work happens in other
// threads, which the main thread's CPU time does not show.
BENCHMARK(BM_ServerLoadSqlite)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ServerLoadPostgres(benchmark::State& state) {
    const std::string& url = PostgresCluster::Url();
    if (url.empty()) {
        state.SkipWithError("the PostgreSQL server binaries are not installed");
        // After SkipWithError this loop runs no iterations.
        for (auto _ : state) {
        }
        return;
    }
    // Starts from an empty schema. The player ids are the same in each run, so rows left from an
    // earlier one would mix with the new profiles and scores.
    bvserver::OpenPostgres(url)->Script("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
    RunLoad(state, url);
}
BENCHMARK(BM_ServerLoadPostgres)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}  // namespace
#endif
