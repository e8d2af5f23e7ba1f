#pragma once
// What the game server keeps, behind one interface with an SQLite and a PostgreSQL implementation.
// Every operation is one transaction: it either happens whole or not at all. Failures throw
// StorageError, which the service turns into the server-error answer. All functions may be called
// from any thread (each implementation serialises or pools its connections).

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bvserver {

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Account {
    int64_t id = 0;
    std::string userId;  // the cloud authentication user ID the game signs in with
    std::string nickname;
    int64_t createdAt = 0;
    int64_t banTime = 0;      // when the ban started; 0 when not banned
    int64_t releaseTime = 0;  // when it ends (Unix seconds); -1 for a ban without end
    std::string banReason;
    int64_t requestTime = 0;  // when withdrawal was asked; 0 when not withdrawn
    int64_t outTime = 0;      // when the account is deleted
};

struct RewardItem {
    std::string type;  // "Ruby", "Item_Ball", ... as the game reads it
    int64_t amount = 0;
};
struct PendingReward {
    std::string code;
    std::string memo;
    std::vector<RewardItem> items;
};

struct RankEntry {
    int64_t rank = 0;
    int64_t accountId = 0;
    int64_t score = 0;
    std::string entry;  // the entry text the game sent ({"nickname", "national_code"})
};

class Storage {
  public:
    virtual ~Storage() = default;

    virtual std::optional<Account> FindAccount(const std::string& userId) = 0;
    virtual std::optional<Account> FindAccountById(int64_t id) = 0;
    /// Creates the account of `userId` (or returns the existing one).
    virtual Account CreateAccount(const std::string& userId, int64_t now) = 0;
    /// Removes the account and everything it owns (after its withdrawal delay).
    virtual void DeleteAccount(int64_t id) = 0;

    /// Stores a token by its hash; the plain token is never stored.
    virtual void PutToken(const std::string& tokenHash, int64_t accountId, int64_t expiresAt) = 0;
    /// The account and expiry of a token hash.
    struct TokenRow {
        int64_t accountId = 0;
        int64_t expiresAt = 0;
    };
    virtual std::optional<TokenRow> FindToken(const std::string& tokenHash) = 0;
    virtual void ExtendToken(const std::string& tokenHash, int64_t expiresAt) = 0;

    /// False when another account holds the name already (compared without letter case).
    virtual bool SetNickname(int64_t accountId, const std::string& nickname) = 0;
    virtual void SetWithdrawal(int64_t accountId, int64_t requestTime, int64_t outTime) = 0;
    /// `banTime` 0 lifts the ban.
    virtual void SetBan(int64_t accountId, int64_t banTime, int64_t releaseTime,
                        const std::string& reason) = 0;

    virtual void SaveGame(int64_t accountId, const std::string& key, const std::string& data,
                          int64_t now) = 0;
    virtual std::optional<std::string> LoadGame(int64_t accountId, const std::string& key) = 0;

    virtual void QueueReward(int64_t accountId, const PendingReward& reward, int64_t now) = 0;
    virtual std::vector<PendingReward> PendingRewards(int64_t accountId) = 0;
    /// Marks a pending reward received; false when there is no such pending reward.
    virtual bool ReceiveReward(int64_t accountId, const std::string& code, int64_t now) = 0;

    /// The round of a manually reset leaderboard (1 until the first reset).
    virtual int64_t ManualRound(const std::string& code) = 0;
    /// Starts the next round of a manual leaderboard; returns it.
    virtual int64_t ResetManualRound(const std::string& code) = 0;

    /// Keeps the better of the stored and the new score of the player in that round; the entry text
    /// always becomes the new one.
    virtual void SubmitScore(const std::string& code, int64_t round, int64_t accountId, int64_t score,
                             const std::string& entry, int64_t now) = 0;
    /// Replaces the entry text of the player's row in that round, if it has one.
    virtual void UpdateEntry(const std::string& code, int64_t round, int64_t accountId,
                             const std::string& entry) = 0;
    /// Rows with ranks from `first` to `last` (1-based, inclusive), best first; ties go to the
    /// earlier submission.
    virtual std::vector<RankEntry> Range(const std::string& code, int64_t round, int64_t first,
                                         int64_t last) = 0;
    virtual std::optional<RankEntry> RankOf(const std::string& code, int64_t round, int64_t accountId) = 0;
};

/// Opens the storage a `--db` value names: empty or "sqlite:PATH" for SQLite (default file
/// "brickvolley.sqlite3" in `dataDir`), "postgresql://..." or "postgres://..." for PostgreSQL.
/// Runs the schema migrations. Throws StorageError when it cannot.
std::unique_ptr<Storage> OpenStorage(const std::string& url, const std::string& dataDir);

}  // namespace bvserver
