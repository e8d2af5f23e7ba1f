// PostgreSQL through libpq: parameters go as text beside the statement (PQexecParams), never into
// it. Built only when libpq is there; otherwise opening a PostgreSQL URL is refused plainly.
//
// A connection the database server dropped (a restart, a cut network) is made again before the
// next statement on it; when that fails, the statement fails as any storage fault does and the
// next one tries again. Connecting gives up after a few seconds, and a silent peer on a TCP
// connection is noticed within seconds too (libpq's keepalive and user time-out settings), unless
// the URL sets those itself, so a request never waits on a database that is gone.
#include "SqlConnection.h"

#ifdef BV_HAVE_LIBPQ
#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <utility>
#endif

namespace bvserver {

#ifdef BV_HAVE_LIBPQ
namespace {
constexpr const char* kUniqueViolation = "23505";

/// The limits on waiting that the URL does not set itself: seconds to connect, and how soon a TCP
/// peer that stopped answering counts as gone.
constexpr std::pair<const char*, const char*> kWaitLimits[] = {
    {"connect_timeout", "5"},  {"keepalives_idle", "10"},     {"keepalives_interval", "5"},
    {"keepalives_count", "3"}, {"tcp_user_timeout", "10000"},
};

std::string withWaitLimits(const std::string& url) {
    std::string out = url;
    for (const auto& [name, value] : kWaitLimits) {
        const std::string key = std::string(name) + "=";
        const size_t query = out.find('?');
        bool given = false;
        for (size_t at = query; at != std::string::npos && !given; at = out.find('&', at + 1))
            given = out.compare(at + 1, key.size(), key) == 0;
        if (given) continue;
        out += (query == std::string::npos ? "?" : "&") + key + value;
    }
    return out;
}

class PostgresConnection final : public SqlConnection {
  public:
    explicit PostgresConnection(const std::string& url) : conn_(PQconnectdb(withWaitLimits(url).c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw StorageError("cannot connect to PostgreSQL: " + message);
        }
        session();
    }
    ~PostgresConnection() override { PQfinish(conn_); }

    bool Lost() const override { return lost_ || PQstatus(conn_) != CONNECTION_OK; }

    std::vector<SqlRow> Exec(const std::string& sql, const std::vector<SqlValue>& params) override {
        reconnectIfLost();
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const SqlValue& v : params)
            texts.push_back(std::holds_alternative<int64_t>(v) ? std::to_string(std::get<int64_t>(v))
                                                               : std::get<std::string>(v));
        std::vector<const char*> values;
        for (const std::string& t : texts) values.push_back(t.c_str());
        PGresult* result = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } guard{result};
        check(result);
        std::vector<SqlRow> rows;
        int n = PQntuples(result), m = PQnfields(result);
        for (int r = 0; r < n; ++r) {
            SqlRow row;
            for (int c = 0; c < m; ++c) {
                if (PQgetisnull(result, r, c))
                    row.columns.emplace_back();
                else
                    row.columns.emplace_back(std::string(PQgetvalue(result, r, c),
                                                         static_cast<size_t>(PQgetlength(result, r, c))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void Script(const std::string& sql) override {
        reconnectIfLost();
        PGresult* result = PQexec(conn_, sql.c_str());
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } guard{result};
        check(result);
    }
    const char* Dialect() const override { return "postgres"; }

  private:
    /// What every session of ours sets first.
    void session() { Script("SET client_min_messages = warning"); }

    void reconnectIfLost() {
        if (!Lost()) return;
        PQreset(conn_);
        lost_ = false;
        if (Lost())
            throw StorageError(std::string("PostgreSQL: the connection was lost and cannot be made again: ") +
                               PQerrorMessage(conn_));
        std::fprintf(stderr, "brickvolley-server: the PostgreSQL connection was lost and is made again\n");
        session();
    }

    void check(PGresult* result) {
        ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        std::string message = std::string("PostgreSQL: ") + PQerrorMessage(conn_);
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        if (state && std::strcmp(state, kUniqueViolation) == 0) throw UniqueViolation(message);
        // libpq does not always mark a connection whose server went away as bad at once: an
        // error of its own (no SQLSTATE), a connection fault (class 08) or the server shutting
        // down (57P) counts as the connection lost.
        if (!state || std::strncmp(state, "08", 2) == 0 || std::strncmp(state, "57P", 3) == 0) lost_ = true;
        throw StorageError(message);
    }
    PGconn* conn_ = nullptr;
    bool lost_ = false;
};
}  // namespace

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url) {
    return std::make_unique<PostgresConnection>(url);
}
#else
std::unique_ptr<SqlConnection> OpenPostgres(const std::string&) {
    throw StorageError("this server was built without PostgreSQL support (libpq)");
}
#endif

}  // namespace bvserver
