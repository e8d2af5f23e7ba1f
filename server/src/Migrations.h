#pragma once
// The schema, as numbered migrations. A database records the highest version applied in the table
// schema_version; on open, every later migration runs in order, each in its own transaction. Never
// edit a migration that has shipped: add the next one.

#include <vector>

namespace bvserver {

struct Migration {
    int version;
    const char* sqlite;    // statements for SQLite, separated by ';'
    const char* postgres;  // the same change for PostgreSQL
};

const std::vector<Migration>& Migrations();

}  // namespace bvserver
