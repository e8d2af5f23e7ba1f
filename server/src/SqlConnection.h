#pragma once
// One connection to an SQL database, the little that the storage needs: run a statement with bound
// parameters ($1, $2, ... numbered in the order they first appear) and read its rows as text, and
// run a script of statements for the migrations. Values never become part of the statement text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Storage.h"

namespace bvserver {

/// A statement refused by a uniqueness rule (two accounts asking for the same nickname).
struct UniqueViolation : StorageError {
    using StorageError::StorageError;
};

using SqlValue = std::variant<int64_t, std::string>;

struct SqlRow {
    std::vector<std::optional<std::string>> columns;
    int64_t Int(size_t i) const;
    std::string Text(size_t i) const {
        return i < columns.size() && columns[i] ? *columns[i] : std::string();
    }
};

class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    /// Runs one statement. Throws UniqueViolation or StorageError.
    virtual std::vector<SqlRow> Exec(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    /// Runs statements without parameters, separated by ';'.
    virtual void Script(const std::string& sql) = 0;
    /// "sqlite" or "postgres".
    virtual const char* Dialect() const = 0;
    /// Whether the database server dropped the connection; the next statement makes it again.
    virtual bool Lost() const { return false; }
    /// The statement that opens a write transaction.
    virtual const char* BeginStatement() const { return "BEGIN"; }
};

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path);
/// nullptr-free: throws StorageError when PostgreSQL support was not built or the server refuses.
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url);

/// Brings the schema up to the newest migration.
void Migrate(SqlConnection& db);

}  // namespace bvserver
