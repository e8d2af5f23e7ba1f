// SQLite: one file in the data folder, write-ahead log, synchronous=NORMAL (a committed write
// survives the process being killed; the log is checkpointed by SQLite itself), foreign keys unused.
#include <sqlite3.h>

#include <charconv>

#include "SqlConnection.h"

namespace bvserver {

// Reads a column's text as a decimal integer, giving 0 for NULL and for an index past the end.
// Text that does not start with a number, or one too large for int64_t, also gives 0 because
// from_chars then leaves v untouched; "42abc" gives 42.
int64_t SqlRow::Int(size_t i) const {
    if (i >= columns.size() || !columns[i]) return 0;
    const std::string& s = *columns[i];
    int64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

namespace {
class SqliteConnection final : public SqlConnection {
  public:
    explicit SqliteConnection(const std::string& path) {
        // NOMUTEX leaves the connection without a lock of its own, so callers must not use one
        // object from two threads at once.
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails. The message belongs to that
            // handle, so it is copied before the close.
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StorageError("cannot open the SQLite database: " + message);
        }
        // Set before the first statement, so that even the journal switch below waits up to 5000
        // ms for a lock instead of failing at once.
        sqlite3_busy_timeout(db_, 5000);
        Script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
    }
    ~SqliteConnection() override { sqlite3_close(db_); }

    // Runs one statement and copies its whole result into memory. Prepare compiles just the first
    // statement of the text, so several in one string belong in Script.
    std::vector<SqlRow> Exec(const std::string& sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
            fail("prepare");
        // Declared once prepare has succeeded, so the statement is finalized on return and on each
        // throw below.
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } guard{stmt};
        // SQLite would treat an unbound parameter as NULL without complaint, so a count mismatch
        // is refused before anything runs.
        if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(params.size()))
            throw StorageError("statement parameters do not match its values");
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers parameters from 1, so params[0] binds to index 1.
            int index = static_cast<int>(i + 1);
            int rc = std::holds_alternative<int64_t>(params[i])
                         ? sqlite3_bind_int64(stmt, index, std::get<int64_t>(params[i]))
                         : sqlite3_bind_text(stmt, index, std::get<std::string>(params[i]).data(),
                                             static_cast<int>(std::get<std::string>(params[i]).size()),
                                             SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) fail("bind");
        }
        std::vector<SqlRow> rows;
        while (true) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail("step");
            SqlRow row;
            int n = sqlite3_column_count(stmt);
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.columns.emplace_back();
                } else {
                    // The text call must come before the byte count, since converting a number to
                    // text sets the length. An integer column 42 arrives as "42", which
                    // SqlRow::Int turns back into a number.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.columns.emplace_back(
                        std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void Script(const std::string& sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown";
            sqlite3_free(error);
            throw StorageError("SQLite: " + message);
        }
    }
    const char* Dialect() const override { return "sqlite"; }
    // Takes the write lock at once, so two writers wait for each other instead of failing midway.
    const char* BeginStatement() const override { return "BEGIN IMMEDIATE"; }

  private:
    // Must run right after the failing call, because a later SQLite call on this connection can
    // replace the code and message. The extended code is what separates a duplicate key from other
    // constraint failures.
    [[noreturn]] void fail(const char* what) {
        int code = sqlite3_extended_errcode(db_);
        std::string message = std::string("SQLite ") + what + ": " + sqlite3_errmsg(db_);
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw UniqueViolation(message);
        throw StorageError(message);
    }
    sqlite3* db_ = nullptr;
};
}  // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace bvserver
