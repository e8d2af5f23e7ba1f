// brickvolley-server: the game's own server.
//
//   brickvolley-server --port P [--time-port T] --data-dir D [--db URL] [--listen ADDR] [--config FILE]
//   brickvolley-server admin --data-dir D [--db URL] COMMAND ...
//
// It prints one line when it is ready (with the ports it listens on; port 0 picks a free one) and
// stops cleanly on SIGTERM or SIGINT.
#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "GameServer.h"

namespace {
using bvserver::ServerOptions;

// Goes to stderr through usage() and to stdout for --help. The defaults quoted here are set in
// serve(), so the two must change together.
const char* kUsage =
    "usage: brickvolley-server --port P [--time-port T] --data-dir D [--db URL] [--listen ADDR] [--config "
    "FILE]\n"
    "       brickvolley-server admin --data-dir D [--db URL] COMMAND\n"
    "\n"
    "  --port P        HTTPS port of the game API (0 picks a free port)\n"
    "  --time-port T   plain HTTP port answering GET /ts (default: a free port; -1: none)\n"
    "  --data-dir D    the server's folder: database, development certificates, server.json\n"
    "  --db URL        sqlite:PATH (default: D/brickvolley.sqlite3) or postgresql://user@host/db\n"
    "  --listen ADDR   address to bind (default 127.0.0.1, loopback only)\n"
    "  --config FILE   the game's settings file with the shared secret (default: the game's own)\n"
    "  --threads N     worker threads of the API port (default 64; one per open connection)\n"
    "\n"
    "admin commands (act on the storage directly):\n"
    "  reward --user ID --code CODE [--memo TEXT] --item TYPE:AMOUNT [--item ...]\n"
    "         queue a customer-service reward (TYPE: Ruby, Item_Ball, Item_Sweep, Item_Rocket,\n"
    "         Item_Undo, Ball)\n"
    "  ban --user ID [--days N] [--reason TEXT]   ban an account (no --days: without end)\n"
    "  unban --user ID\n"
    "  reset-board --code CODE                    start the next round of a manual leaderboard\n";

// Exit code 2 marks a command line that cannot be used; failures while running return 1 instead.
// An empty error prints the help text alone.
int usage(const std::string& error) {
    if (!error.empty()) std::cerr << "brickvolley-server: " << error << "\n";
    std::cerr << kUsage;
    return 2;
}

// Accepts a string just when all of it is one number: "12x" parses 12 but uses 2 of 3 characters,
// so it is refused. Text without digits and out-of-range values throw inside stoll and become
// false. `out` may already be overwritten when the result is false, so callers must check the
// result first.
bool toInt(const std::string& s, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Options as name -> values, in order; flags take one value each.
struct Args {
    // A multimap, because --item may be repeated; equal_range returns the entries in the order
    // they were given. With duplicates find() may return any of them, so one() suits options meant
    // to appear once.
    std::multimap<std::string, std::string> values;
    std::vector<std::string> words;
    std::string one(const std::string& name, const std::string& fallback = {}) const {
        auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
    bool has(const std::string& name) const { return values.count(name) > 0; }
};
// `from` skips the program name and, for admin, that word too. "reward --item Ruby:5 --item
// Ball:2" gives the word "reward" and two "item" values.
bool parse(int argc, char** argv, int from, Args& out, std::string& error) {
    for (int i = from; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            // The next argument is taken as the value whatever it looks like, which lets
            // "--time-port -1" through.
            out.values.emplace(a.substr(2), argv[++i]);
        } else {
            out.words.push_back(a);
        }
    }
    return true;
}

// Runs one command against the storage without starting a server. Returns 0 when done, 1 for an
// unknown user and 2 for bad arguments; storage errors travel up to main.
int admin(const Args& args) {
    if (args.words.empty()) return usage("admin needs a command");
    std::string dataDir = args.one("data-dir");
    if (dataDir.empty()) return usage("--data-dir is required");
    auto storage = bvserver::OpenStorage(args.one("db"), dataDir);
    const std::string& command = args.words[0];
    auto now = static_cast<int64_t>(std::time(nullptr));
    // Handled before the user lookup because it acts on a leaderboard and needs no account.
    if (command == "reset-board") {
        std::string code = args.one("code");
        if (code.empty()) return usage("reset-board needs --code");
        std::cout << "leaderboard " << code << " is now in round " << storage->ResetManualRound(code) << "\n";
        return 0;
    }
    std::string user = args.one("user");
    if (user.empty()) return usage(command + " needs --user");
    // The account must exist already; a mistyped ID ends here and does not create one.
    auto account = storage->FindAccount(user);
    if (!account) {
        std::cerr << "brickvolley-server: no account with that user ID\n";
        return 1;
    }
    if (command == "reward") {
        bvserver::PendingReward reward{args.one("code"), args.one("memo"), {}};
        if (reward.code.empty()) return usage("reward needs --code");
        auto [begin, end] = args.values.equal_range("item");
        for (auto it = begin; it != end; ++it) {
            // "Ruby:50" splits at index 4 into type "Ruby" and amount 50. The npos test has to
            // come first, since npos + 1 wraps to 0 and would parse the whole text as the amount.
            // A bad item returns before anything is queued.
            auto colon = it->second.find(':');
            long long amount = 0;
            if (colon == std::string::npos || !toInt(it->second.substr(colon + 1), amount) || amount <= 0)
                return usage("--item wants TYPE:AMOUNT with a positive amount");
            reward.items.push_back({it->second.substr(0, colon), amount});
        }
        if (reward.items.empty()) return usage("reward needs at least one --item");
        storage->QueueReward(account->id, reward, now);
        std::cout << "reward " << reward.code << " queued\n";
        return 0;
    }
    if (command == "ban") {
        // -1 survives just when --days is absent, since a given value must be above 0. It then
        // selects the ban without end.
        long long days = -1;
        if (args.has("days") && (!toInt(args.one("days"), days) || days <= 0))
            return usage("--days wants a number");
        // The end is stored as Unix seconds: --days 7 gives now + 604800.
        storage->SetBan(account->id, now, days > 0 ? now + days * 86400 : -1, args.one("reason"));
        std::cout << "account banned\n";
        return 0;
    }
    if (command == "unban") {
        storage->SetBan(account->id, 0, 0, "");
        std::cout << "ban lifted\n";
        return 0;
    }
    return usage("unknown admin command " + command);
}

// Checks every option before touching signals or starting the server, then blocks until a stop
// signal arrives.
int serve(const Args& args) {
    ServerOptions o;
    // A time port left at 0 asks for a free one, while -1 turns that listener off.
    long long port = 0, timePort = 0;
    if (!args.has("port") || !toInt(args.one("port"), port) || port < 0 || port > 65535)
        return usage("--port wants a port number");
    if (args.has("time-port") &&
        (!toInt(args.one("time-port"), timePort) || timePort < -1 || timePort > 65535))
        return usage("--time-port wants a port number");
    o.port = static_cast<int>(port);
    o.timePort = static_cast<int>(timePort);
    o.dataDir = args.one("data-dir");
    o.db = args.one("db");
    o.listen = args.one("listen", "127.0.0.1");
    o.gameSettings = args.one("config");
    long long threads = 64;
    if (args.has("threads") && (!toInt(args.one("threads"), threads) || threads < 1 || threads > 4096))
        return usage("--threads wants a number from 1 to 4096");
    o.threads = static_cast<int>(threads);
    if (o.dataDir.empty()) return usage("--data-dir is required");
    if (!args.words.empty()) return usage("unexpected argument " + args.words[0]);

    // SIGTERM and SIGINT are taken by a waiting thread, so no handler runs inside the servers.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must come before the server is created: new threads inherit this mask, and a thread with the
    // signals unblocked could take SIGTERM with its default action and end the process before
    // Stop(). sigwait below also needs them blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then returns an error instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    bvserver::GameServer server(o);
    server.Start();
    std::string storage = o.db.rfind("postgres", 0) == 0 ? "postgresql" : "sqlite";
    // The ports are read from the server after Start(), because a requested port of 0 is known by
    // its real number only then.
    std::cout << "brickvolley-server ready: api https://" << o.listen << ":" << server.port();
    if (server.timePort() > 0) std::cout << " time http://" << o.listen << ":" << server.timePort();
    // endl flushes, so a parent process reading through a pipe sees the ready line at once.
    std::cout << " storage " << storage << " ca " << server.caFile() << std::endl;
    int signal = 0;
    // Holds the main thread here until either signal is pending, so Stop() runs as ordinary code
    // and not inside a signal handler.
    sigwait(&stopSignals, &signal);
    server.Stop();
    std::cout << "brickvolley-server stopped" << std::endl;
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // Tested before parse(), which would otherwise demand a value for "--help".
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    // "admin" counts just as the first argument; anywhere later it is a plain word, which serve()
    // rejects.
    bool isAdmin = argc > 1 && std::strcmp(argv[1], "admin") == 0;
    Args args;
    std::string error;
    if (!parse(argc, argv, isAdmin ? 2 : 1, args, error)) return usage(error);
    // Exceptions from opening the storage or starting the server end here as one line on stderr
    // and exit code 1.
    try {
        return isAdmin ? admin(args) : serve(args);
    } catch (const std::exception& e) {
        std::cerr << "brickvolley-server: " << e.what() << "\n";
        return 1;
    }
}
