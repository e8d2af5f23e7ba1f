// The game server's answer as the client reads it: the first byte picks the path it answers (the
// sign-in paths keep the whole object, the others only a success), the rest is the body. Then the
// leaderboard rows inside it, which carry their own JSON text.

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "online/Leaderboard.h"
#include "online/ServerApi.h"

BV_FUZZ_TARGET(server_answer) {
    fuzz::QuietLog();
    static constexpr std::array<std::string_view, 8> kPaths = {
        "/user/info", "/user/auth",   "/user/nick",         "/game/save",
        "/game/get",  "/game/reward", "/leaderboard/range", "/leaderboard/info"};
    if (input.empty()) return;
    HttpClient::Response response;
    response.result = HttpClient::Result::Success;
    response.status = 200;
    response.body = std::string(input.substr(1));
    const std::string_view path = kPaths[static_cast<unsigned char>(input[0]) % kPaths.size()];
    const ServerApi::Result r = ServerApi::ParseAnswer(path, response);
    FUZZ_CHECK(!r.data || r.data->is_object());
    if (!r.data) return;
    // Rows of a range answer, each read as the ranking list reads them; the dump is what a
    // cached copy writes back.
    if (auto rank = r.data->find("rank_data"); rank != r.data->end() && rank->is_object()) {
        if (auto list = rank->find("rank_list"); list != rank->end() && list->is_array())
            for (const auto& element : *list) (void)Leaderboard::EntryOf(element);
        if (auto mine = rank->find("rank_info"); mine != rank->end()) (void)Leaderboard::EntryOf(*mine);
    }
    (void)r.data->dump();
}
