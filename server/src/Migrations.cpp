/*
 * Supplies the schema changes as a numbered list, each with one script for SQLite and one for
 * PostgreSQL. Migrate walks the list from front to back, skips versions the database already
 * records and runs the script that fits the connection's dialect. The list must therefore stay in
 * ascending version order, and a new change goes at its end.
 */
#include "Migrations.h"

namespace bvserver {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<Migration>& Migrations() {
    // Both scripts must give the same tables and columns, because the storage sends the same
    // statements to either database. They differ in types: PostgreSQL's INTEGER has only 32 bits,
    // so times, scores and ids are BIGINT there. nickname_key may be NULL, and UNIQUE accepts many
    // NULLs, so accounts without a nickname do not collide. The columns of entries_order follow
    // the sort order of the ranking queries.
    static const std::vector<Migration> list = {
        {1,
         R"(
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL UNIQUE,
  nickname TEXT NOT NULL DEFAULT '',
  nickname_key TEXT UNIQUE,
  created_at INTEGER NOT NULL,
  ban_time INTEGER NOT NULL DEFAULT 0,
  release_time INTEGER NOT NULL DEFAULT 0,
  ban_reason TEXT NOT NULL DEFAULT '',
  request_time INTEGER NOT NULL DEFAULT 0,
  out_time INTEGER NOT NULL DEFAULT 0);
CREATE TABLE tokens (
  token_hash TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE INDEX tokens_account ON tokens (account_id);
CREATE TABLE games (
  account_id INTEGER NOT NULL,
  game_key TEXT NOT NULL,
  data TEXT NOT NULL,
  saved_at INTEGER NOT NULL,
  PRIMARY KEY (account_id, game_key));
CREATE TABLE rewards (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL,
  code TEXT NOT NULL,
  memo TEXT NOT NULL,
  items TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  received_at INTEGER NOT NULL DEFAULT 0,
  UNIQUE (account_id, code));
CREATE TABLE boards (
  code TEXT PRIMARY KEY,
  round INTEGER NOT NULL);
CREATE TABLE entries (
  code TEXT NOT NULL,
  round INTEGER NOT NULL,
  account_id INTEGER NOT NULL,
  score INTEGER NOT NULL,
  entry TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (code, round, account_id));
CREATE INDEX entries_order ON entries (code, round, score DESC, updated_at, account_id);
)",
         R"(
CREATE TABLE accounts (
  id BIGSERIAL PRIMARY KEY,
  user_id TEXT NOT NULL UNIQUE,
  nickname TEXT NOT NULL DEFAULT '',
  nickname_key TEXT UNIQUE,
  created_at BIGINT NOT NULL,
  ban_time BIGINT NOT NULL DEFAULT 0,
  release_time BIGINT NOT NULL DEFAULT 0,
  ban_reason TEXT NOT NULL DEFAULT '',
  request_time BIGINT NOT NULL DEFAULT 0,
  out_time BIGINT NOT NULL DEFAULT 0);
CREATE TABLE tokens (
  token_hash TEXT PRIMARY KEY,
  account_id BIGINT NOT NULL,
  expires_at BIGINT NOT NULL);
CREATE INDEX tokens_account ON tokens (account_id);
CREATE TABLE games (
  account_id BIGINT NOT NULL,
  game_key TEXT NOT NULL,
  data TEXT NOT NULL,
  saved_at BIGINT NOT NULL,
  PRIMARY KEY (account_id, game_key));
CREATE TABLE rewards (
  id BIGSERIAL PRIMARY KEY,
  account_id BIGINT NOT NULL,
  code TEXT NOT NULL,
  memo TEXT NOT NULL,
  items TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  received_at BIGINT NOT NULL DEFAULT 0,
  UNIQUE (account_id, code));
CREATE TABLE boards (
  code TEXT PRIMARY KEY,
  round BIGINT NOT NULL);
CREATE TABLE entries (
  code TEXT NOT NULL,
  round BIGINT NOT NULL,
  account_id BIGINT NOT NULL,
  score BIGINT NOT NULL,
  entry TEXT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (code, round, account_id));
CREATE INDEX entries_order ON entries (code, round, score DESC, updated_at, account_id);
)"},
    };
    return list;
}

}  // namespace bvserver
