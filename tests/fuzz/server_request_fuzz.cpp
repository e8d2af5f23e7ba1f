// The game server's request handling as a client meets it. Each line of the input is one request:
// its first byte picks the path (its value modulo 16: '0'..'9', ':', ';', '<', '=', '>' are the 15
// paths in the protocol's order, '?' an unknown one), the rest is the form body as cpp-httplib reads it
// (percent and plus decoding, repeated names). The requests go in order to a server over a fresh
// in-memory database that holds one signed-in account with the token below, a rival on the
// weekly board and a pending reward, so sequences are reached too (a save and its read, a name and
// a board). Every answer must be a JSON object with an integer result code, and none may be the
// storage's fault.
#ifdef BV_HAVE_SERVER
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "GameServer.h"
#include "GameService.h"
#include "fuzz/FuzzTarget.h"

namespace {
/// An hour into round 4 of the weekly board.
constexpr int64_t kNow = 1704067200 + 3 * 604800 + 3600;
constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr const char* kRivalToken = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";
/// Requests read from one input; the rest is left unread.
constexpr int kMaxRequests = 16;
/// The protocol's 15 paths and one it does not know.
constexpr size_t kPathChoices = 16;
constexpr const char* kUnknownPath = "/unknown";

const bvserver::ServerConfig& config() {
    static const bvserver::ServerConfig c = [] {
        std::string error;
        auto loaded = bvserver::LoadServerConfig(bvserver::DefaultGameSettings(), "", error);
        FUZZ_CHECK(loaded);
        loaded->requestsPerMinute = kMaxRequests / 2;  // a long input meets the limit answer too
        return *loaded;
    }();
    return c;
}
}  // namespace

BV_FUZZ_TARGET(server_request) {
    auto storage = bvserver::OpenStorage("sqlite::memory:", "");
    const bvserver::Account player = storage->CreateAccount("fuzzer", kNow);
    storage->PutToken(bvserver::GameService::TokenHash(kToken), player.id, kNow + 3600);
    storage->QueueReward(player.id, {"gift_1", "a gift", {{"Ruby", 100}, {"Item_Ball", 2}}}, kNow);
    const bvserver::Account rival = storage->CreateAccount("rival", kNow);
    storage->PutToken(bvserver::GameService::TokenHash(kRivalToken), rival.id, kNow + 3600);
    storage->SetNickname(rival.id, "Rival");
    storage->SubmitScore(config().weeklyCode, 4, rival.id, 500,
                         R"({"nickname":"Rival","national_code":"KR"})", kNow);
    bvserver::GameService service(*storage, config(), [] { return kNow; });

    size_t start = 0;
    for (int requests = 0; start < input.size() && requests < kMaxRequests; ++requests) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        const size_t choice = static_cast<unsigned char>(line[0]) % kPathChoices;
        const auto& paths = bvserver::GameService::Paths();
        const std::string path = choice < paths.size() ? paths[choice] : kUnknownPath;
        httplib::Params params;
        httplib::detail::parse_query_text(std::string(line.substr(1)), params);
        const std::string text = bvserver::AnswerRequest(service, path, params);
        const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
        FUZZ_CHECK(answer.is_object());
        const auto code = answer.find("result_code");
        FUZZ_CHECK(code != answer.end() && code->is_number_integer());
        FUZZ_CHECK(code->get<int>() != bvserver::GameService::kServer);
    }
}
#endif
