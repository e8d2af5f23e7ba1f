// PostgreSQL through libpq: parameters go as text beside the statement (PQexecParams), never into
// it. Built only when libpq is there; otherwise opening a PostgreSQL URL is refused plainly.
#include "SqlConnection.h"

#ifdef BV_HAVE_LIBPQ
#include <libpq-fe.h>

#include <cstring>
#endif

namespace bvserver {

#ifdef BV_HAVE_LIBPQ
namespace {
constexpr const char* kUniqueViolation = "23505";

class PostgresConnection final : public SqlConnection {
  public:
    explicit PostgresConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw StorageError("cannot connect to PostgreSQL: " + message);
        }
        Script("SET client_min_messages = warning");
    }
    ~PostgresConnection() override { PQfinish(conn_); }

    std::vector<SqlRow> Exec(const std::string& sql, const std::vector<SqlValue>& params) override {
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
        PGresult* result = PQexec(conn_, sql.c_str());
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } guard{result};
        check(result);
    }
    const char* Dialect() const override { return "postgres"; }

  private:
    void check(PGresult* result) {
        ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        std::string message = std::string("PostgreSQL: ") + PQerrorMessage(conn_);
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        if (state && std::strcmp(state, kUniqueViolation) == 0) throw UniqueViolation(message);
        throw StorageError(message);
    }
    PGconn* conn_ = nullptr;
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
