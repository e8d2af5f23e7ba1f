// The storage over SQL: the same statements for SQLite and PostgreSQL (both speak upserts, window
// functions and $N parameters), each operation in one transaction on a pooled connection.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "Migrations.h"
#include "SqlConnection.h"

namespace bvserver {

// Runs whenever a storage is opened, so on an up-to-date schema it must change nothing: the table
// is created only if absent, and recorded versions are skipped.
void Migrate(SqlConnection& db) {
    db.Script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // MAX over an empty table is NULL, so COALESCE turns a new database into version 0 and every
    // migration runs.
    auto rows = db.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    int64_t current = rows.empty() ? 0 : rows[0].Int(0);
    bool postgres = std::string(db.Dialect()) == "postgres";
    for (const Migration& m : Migrations()) {
        // current is read once and not advanced in the loop, so the list's own order decides the
        // order of the changes. With version 2 recorded, 1 and 2 are skipped and 3 runs.
        if (m.version <= current) continue;
        db.Exec(db.BeginStatement());
        try {
            db.Script(postgres ? m.postgres : m.sqlite);
            // The version is recorded in the same transaction as the change. A script that fails
            // halfway leaves neither tables nor a version row, and the next start tries it again.
            db.Exec("INSERT INTO schema_version (version) VALUES ($1)", {int64_t{m.version}});
            db.Exec("COMMIT");
        } catch (...) {
            // A failing ROLLBACK is swallowed so that the caller gets the error that stopped the
            // migration, not this later one.
            try {
                db.Exec("ROLLBACK");
            } catch (const StorageError&) {
            }
            throw;
        }
    }
}

namespace {
using nlohmann::json;

// accountOf reads these columns by position, so a change in the order or number here must be made
// there too.
const char* kAccountColumns =
    "id, user_id, nickname, created_at, ban_time, release_time, ban_reason, request_time, out_time";

Account accountOf(const SqlRow& r) {
    Account a;
    a.id = r.Int(0);
    a.userId = r.Text(1);
    a.nickname = r.Text(2);
    a.createdAt = r.Int(3);
    a.banTime = r.Int(4);
    a.releaseTime = r.Int(5);
    a.banReason = r.Text(6);
    a.requestTime = r.Int(7);
    a.outTime = r.Int(8);
    return a;
}

// Makes the comparison key for nicknames: "Ann" and "ANN" both become "ann". Only A to Z change;
// other bytes, such as those of UTF-8 letters, pass through, so accented capitals stay distinct
// from their small forms.
std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Each public operation hands its statements to tx, which borrows a connection, wraps them in a
// transaction and gives the connection back. The pool's mutex guards only the free list; a
// borrowed connection belongs to one thread until its release.
class SqlStorage final : public Storage {
  private:
    // Tokens that ran out longer ago than this are removed when the account gets a new one.
    static constexpr int64_t kTokenKeep = 30 * 24 * 3600;

    // Runs f inside a transaction and returns its result once COMMIT has succeeded. The result is
    // held in a variable, so f cannot return void; operations with nothing to report return 0. f
    // must not call another operation of this storage: that would wait for a second connection
    // while holding the first, which never ends with a pool of one.
    template <class F>
    auto tx(F&& f) {
        SqlConnection* db = acquire();
        // Returns the connection on every way out, including a failed begin, so an error never
        // shrinks the pool.
        struct Release {
            SqlStorage* s;
            SqlConnection* db;
            ~Release() { s->release(db); }
        } release{this, db};
        // Kept outside the try block: when no transaction was opened, there is nothing to roll
        // back.
        begin(*db);
        try {
            auto result = f(*db);
            db->Exec("COMMIT");
            return result;
        } catch (...) {
            // Errors from f and from COMMIT both land here. A ROLLBACK that fails as well, for
            // example on a dropped connection, must not hide the first error, which is rethrown
            // below.
            try {
                db->Exec("ROLLBACK");
            } catch (const StorageError&) {
            }
            throw;
        }
    }
    /// Opens the transaction. A connection found dropped since its last use (nothing of the
    /// operation has run yet) is made again and asked once more, so a database restarted between
    /// two requests costs the next one nothing.
    static void begin(SqlConnection& db) {
        try {
            db.Exec(db.BeginStatement());
        } catch (const StorageError&) {
            // An error on a live connection would only repeat, so it goes straight to the caller.
            // On a lost one, the second attempt makes the connection again, and its failure is
            // final.
            if (!db.Lost()) throw;
            db.Exec(db.BeginStatement());
        }
    }
    // Waits without a time limit while all connections are in use. The one released last is handed
    // out first.
    SqlConnection* acquire() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !free_.empty(); });
        SqlConnection* db = free_.back();
        free_.pop_back();
        return db;
    }
    void release(SqlConnection* db) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(db);
        }
        // Notified after the lock is dropped, so the woken thread does not run straight into a
        // held mutex. One connection came back, so one waiter is enough.
        ready_.notify_one();
    }

  public:
    // The pool must hold at least one connection. Migration finishes before any connection becomes
    // free to borrow, so no operation sees an old schema, and an error in it stops the storage
    // from being built.
    explicit SqlStorage(std::vector<std::unique_ptr<SqlConnection>> pool) : pool_(std::move(pool)) {
        Migrate(*pool_.front());
        for (auto& c : pool_) free_.push_back(c.get());
    }

    std::optional<Account> FindAccount(const std::string& userId) override {
        return tx([&](SqlConnection& db) -> std::optional<Account> {
            auto rows = db.Exec(
                std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE user_id = $1", {userId});
            if (rows.empty()) return std::nullopt;
            return accountOf(rows[0]);
        });
    }
    std::optional<Account> FindAccountById(int64_t id) override {
        return tx([&](SqlConnection& db) -> std::optional<Account> {
            auto rows =
                db.Exec(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE id = $1", {id});
            if (rows.empty()) return std::nullopt;
            return accountOf(rows[0]);
        });
    }
    // Also works for a user id that already exists: the insert then does nothing, and the existing
    // account comes back with its original created_at. Two requests creating the same user at once
    // thus get the same account.
    Account CreateAccount(const std::string& userId, int64_t now) override {
        return tx([&](SqlConnection& db) {
            db.Exec(
                "INSERT INTO accounts (user_id, created_at) VALUES ($1, $2) ON CONFLICT (user_id) DO NOTHING",
                {userId, now});
            auto rows = db.Exec(
                std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE user_id = $1", {userId});
            if (rows.empty()) throw StorageError("the new account cannot be read back");
            return accountOf(rows[0]);
        });
    }
    // The schema declares no foreign keys, so nothing is removed by cascade. A new table with an
    // account_id needs its own DELETE here. The shared transaction keeps a failure from leaving an
    // account half deleted.
    void DeleteAccount(int64_t id) override {
        tx([&](SqlConnection& db) {
            for (const char* sql :
                 {"DELETE FROM tokens WHERE account_id = $1", "DELETE FROM games WHERE account_id = $1",
                  "DELETE FROM rewards WHERE account_id = $1", "DELETE FROM entries WHERE account_id = $1",
                  "DELETE FROM accounts WHERE id = $1"})
                db.Exec(sql, {id});
            return 0;
        });
    }

    void PutToken(const std::string& tokenHash, int64_t accountId, int64_t expiresAt) override {
        tx([&](SqlConnection& db) {
            // Old tokens of the account that have run out are dropped on the way.
            db.Exec("DELETE FROM tokens WHERE account_id = $1 AND expires_at < $2",
                    {accountId, expiresAt - kTokenKeep});
            db.Exec("INSERT INTO tokens (token_hash, account_id, expires_at) VALUES ($1, $2, $3)",
                    {tokenHash, accountId, expiresAt});
            return 0;
        });
    }
    // Expired tokens are returned like any others; the caller has to compare expires_at with the
    // clock.
    std::optional<TokenRow> FindToken(const std::string& tokenHash) override {
        return tx([&](SqlConnection& db) -> std::optional<TokenRow> {
            auto rows =
                db.Exec("SELECT account_id, expires_at FROM tokens WHERE token_hash = $1", {tokenHash});
            if (rows.empty()) return std::nullopt;
            return TokenRow{rows[0].Int(0), rows[0].Int(1)};
        });
    }
    // Sets the expiry outright, without comparing it to the old one. An unknown hash changes
    // nothing and raises no error.
    void ExtendToken(const std::string& tokenHash, int64_t expiresAt) override {
        tx([&](SqlConnection& db) {
            db.Exec("UPDATE tokens SET expires_at = $1 WHERE token_hash = $2", {expiresAt, tokenHash});
            return 0;
        });
    }

    // Returns false when another account holds the name, ignoring ASCII letter case. The query
    // gives the usual answer; the UNIQUE rule on nickname_key decides when two requests pass it at
    // the same time.
    bool SetNickname(int64_t accountId, const std::string& nickname) override {
        try {
            return tx([&](SqlConnection& db) {
                // The account's own row is left out, so it may change "Ann" to "ANN" although the
                // key stays the same.
                auto taken = db.Exec("SELECT id FROM accounts WHERE nickname_key = $1 AND id <> $2",
                                     {lowerAscii(nickname), accountId});
                if (!taken.empty()) return false;
                db.Exec("UPDATE accounts SET nickname = $1, nickname_key = $2 WHERE id = $3",
                        {nickname, lowerAscii(nickname), accountId});
                return true;
            });
        } catch (const UniqueViolation&) {
            return false;  // taken by a request that committed in between
        }
    }
    void SetWithdrawal(int64_t accountId, int64_t requestTime, int64_t outTime) override {
        tx([&](SqlConnection& db) {
            db.Exec("UPDATE accounts SET request_time = $1, out_time = $2 WHERE id = $3",
                    {requestTime, outTime, accountId});
            return 0;
        });
    }
    void SetBan(int64_t accountId, int64_t banTime, int64_t releaseTime, const std::string& reason) override {
        tx([&](SqlConnection& db) {
            db.Exec("UPDATE accounts SET ban_time = $1, release_time = $2, ban_reason = $3 WHERE id = $4",
                    {banTime, releaseTime, reason, accountId});
            return 0;
        });
    }

    // Keeps one row per account and key: a second save overwrites the data and time of the first.
    void SaveGame(int64_t accountId, const std::string& key, const std::string& data, int64_t now) override {
        tx([&](SqlConnection& db) {
            db.Exec(
                "INSERT INTO games (account_id, game_key, data, saved_at) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (account_id, game_key) DO UPDATE SET data = excluded.data, saved_at = "
                "excluded.saved_at",
                {accountId, key, data, now});
            return 0;
        });
    }
    std::optional<std::string> LoadGame(int64_t accountId, const std::string& key) override {
        return tx([&](SqlConnection& db) -> std::optional<std::string> {
            auto rows =
                db.Exec("SELECT data FROM games WHERE account_id = $1 AND game_key = $2", {accountId, key});
            // No saved game gives nullopt, which differs from a game saved as empty text.
            if (rows.empty()) return std::nullopt;
            return rows[0].Text(0);
        });
    }

    // The items are stored as JSON text that PendingRewards reads back, so both must use the same
    // key names. A code can be queued once per account, even after it was received: a repeat
    // breaks the UNIQUE rule and throws UniqueViolation.
    void QueueReward(int64_t accountId, const PendingReward& reward, int64_t now) override {
        json items = json::array();
        for (const RewardItem& i : reward.items) items.push_back({{"type", i.type}, {"amount", i.amount}});
        tx([&](SqlConnection& db) {
            db.Exec(
                "INSERT INTO rewards (account_id, code, memo, items, created_at) VALUES ($1, $2, $3, $4, $5)",
                {accountId, reward.code, reward.memo, items.dump(), now});
            return 0;
        });
    }
    std::vector<PendingReward> PendingRewards(int64_t accountId) override {
        auto rows = tx([&](SqlConnection& db) {
            return db.Exec(
                "SELECT code, memo, items FROM rewards WHERE account_id = $1 AND received_at = 0 ORDER BY id",
                {accountId});
        });
        // The JSON is read after tx has returned, so the connection is already free for others.
        std::vector<PendingReward> out;
        for (const SqlRow& r : rows) {
            PendingReward p{r.Text(0), r.Text(1), {}};
            // Unreadable text gives a discarded value instead of an exception. The reward is then
            // still listed, with no items; in a readable list, only entries lacking a text type or
            // a whole-number amount are dropped.
            json items = json::parse(r.Text(2), nullptr, false);
            if (items.is_array())
                for (const json& i : items)
                    if (i.is_object() && i.value("type", json()).is_string() &&
                        i.value("amount", json()).is_number_integer())
                        p.items.push_back({i["type"].get<std::string>(), i["amount"].get<int64_t>()});
            out.push_back(std::move(p));
        }
        return out;
    }
    // The test for received_at = 0 and the write are one statement, so of two simultaneous
    // requests only one gets a row back and true. False covers both an unknown code and a reward
    // already received. now must not be 0, since 0 marks a reward as pending.
    bool ReceiveReward(int64_t accountId, const std::string& code, int64_t now) override {
        return tx([&](SqlConnection& db) {
            auto rows = db.Exec(
                "UPDATE rewards SET received_at = $1 WHERE account_id = $2 AND code = $3 AND received_at = 0 "
                "RETURNING id",
                {now, accountId, code});
            return !rows.empty();
        });
    }

    int64_t ManualRound(const std::string& code) override {
        return tx([&](SqlConnection& db) {
            auto rows = db.Exec("SELECT round FROM boards WHERE code = $1", {code});
            // A board that was never reset has no row and counts as round 1.
            return rows.empty() ? int64_t{1} : rows[0].Int(0);
        });
    }
    int64_t ResetManualRound(const std::string& code) override {
        return tx([&](SqlConnection& db) {
            // The first reset inserts 2 because round 1 was never stored; later ones add 1, giving
            // 2, 3, 4. Entries of earlier rounds stay in the table under their old number.
            auto rows = db.Exec(
                "INSERT INTO boards (code, round) VALUES ($1, 2) "
                "ON CONFLICT (code) DO UPDATE SET round = boards.round + 1 RETURNING round",
                {code});
            return rows.empty() ? int64_t{1} : rows[0].Int(0);
        });
    }

    void SubmitScore(const std::string& code, int64_t round, int64_t accountId, int64_t score,
                     const std::string& entry, int64_t now) override {
        tx([&](SqlConnection& db) {
            // The entry text is always replaced, but score and time change only for a higher
            // score. With 100 stored at time 10, a score of 80 at time 20 leaves 100 and 10, while
            // 120 at time 30 gives 120 and 30. An equal score keeps the earlier time and so its
            // place among ties. Every CASE reads the row as it was before the update, so the order
            // of the assignments does not matter.
            db.Exec(
                "INSERT INTO entries (code, round, account_id, score, entry, updated_at) VALUES ($1, $2, $3, "
                "$4, $5, $6) "
                "ON CONFLICT (code, round, account_id) DO UPDATE SET entry = excluded.entry, "
                "updated_at = CASE WHEN excluded.score > entries.score THEN excluded.updated_at ELSE "
                "entries.updated_at END, "
                "score = CASE WHEN excluded.score > entries.score THEN excluded.score ELSE entries.score END",
                {code, round, accountId, score, entry, now});
            return 0;
        });
    }
    void UpdateEntry(const std::string& code, int64_t round, int64_t accountId,
                     const std::string& entry) override {
        tx([&](SqlConnection& db) {
            db.Exec("UPDATE entries SET entry = $1 WHERE code = $2 AND round = $3 AND account_id = $4",
                    {entry, code, round, accountId});
            return 0;
        });
    }
    // Ranks start at 1 and both ends are included: first 11 and last 20 give LIMIT 10 OFFSET 10.
    // Expects first to be at least 1 and last not below first. A range past the end gives fewer
    // rows or none.
    std::vector<RankEntry> Range(const std::string& code, int64_t round, int64_t first,
                                 int64_t last) override {
        auto rows = tx([&](SqlConnection& db) {
            return db.Exec(
                "SELECT account_id, score, entry FROM entries WHERE code = $1 AND round = $2 "
                "ORDER BY score DESC, updated_at, account_id LIMIT $3 OFFSET $4",
                {code, round, last - first + 1, first - 1});
        });
        std::vector<RankEntry> out;
        // Ranks are counted up from the position, so equal scores still get different ranks.
        int64_t rank = first;
        for (const SqlRow& r : rows) out.push_back({rank++, r.Int(0), r.Int(1), r.Text(2)});
        return out;
    }
    std::optional<RankEntry> RankOf(const std::string& code, int64_t round, int64_t accountId) override {
        return tx([&](SqlConnection& db) -> std::optional<RankEntry> {
            auto mine = db.Exec(
                "SELECT score, entry, updated_at FROM entries WHERE code = $1 AND round = $2 AND account_id "
                "= $3",
                {code, round, accountId});
            if (mine.empty()) return std::nullopt;
            int64_t score = mine[0].Int(0), at = mine[0].Int(2);
            // The rank is the number of entries ahead plus one, and the condition must mirror the
            // ORDER BY in Range or the two would disagree. For account 7 with 100 at time 50, the
            // entries ahead are one with 120, one with 100 at time 40 and account 3 with 100 at
            // time 50, but not account 9 with the same score and time, so the rank is 4.
            auto ahead = db.Exec(
                "SELECT COUNT(*) FROM entries WHERE code = $1 AND round = $2 AND (score > $3 OR (score = $3 "
                "AND "
                "(updated_at < $4 OR (updated_at = $4 AND account_id < $5))))",
                {code, round, score, at, accountId});
            return RankEntry{(ahead.empty() ? 0 : ahead[0].Int(0)) + 1, accountId, score, mine[0].Text(1)};
        });
    }

  private:
    // Owns the connections for the storage's whole life; free_ only points at those not in use.
    std::vector<std::unique_ptr<SqlConnection>> pool_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<SqlConnection*> free_;
};

// The number of operations that can run at once on PostgreSQL; further ones wait in acquire.
constexpr int kPostgresConnections = 8;
}  // namespace

// Picks the database by the URL's prefix. An empty URL means the default file in dataDir, and
// "sqlite:/srv/a.db" means /srv/a.db.
std::unique_ptr<Storage> OpenStorage(const std::string& url, const std::string& dataDir) {
    std::vector<std::unique_ptr<SqlConnection>> pool;
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        for (int i = 0; i < kPostgresConnections; ++i) pool.push_back(OpenPostgres(url));
    } else {
        std::string path = url.rfind("sqlite:", 0) == 0 ? url.substr(7) : std::string();
        // Catches unknown schemes as well as a bare "sqlite:" without a path, so a mistyped value
        // does not quietly open the default file.
        if (!url.empty() && path.empty()) throw StorageError("the --db value names no known database");
        if (path.empty()) path = (std::filesystem::path(dataDir) / "brickvolley.sqlite3").string();
        // SQLite gets a single connection, so its operations run one after another.
        pool.push_back(OpenSqlite(path));
    }
    return std::make_unique<SqlStorage>(std::move(pool));
}

}  // namespace bvserver
