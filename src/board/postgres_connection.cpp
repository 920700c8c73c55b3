// The PostgreSQL side, through libpq: each statement prepared once per
// connection by name, parameters sent apart from the SQL (bytes in binary),
// results read as text with bytea cells decoded.
#include <libpq-fe.h>

#include <map>

#include "board/database.h"

namespace board {
namespace {

constexpr Oid kByteaType = 17;

// Owns a PGresult, so it is freed also when check throws. Copying is barred because both copies
// would clear the same result; a null one is fine for PQclear.
struct Result {
    explicit Result(PGresult* result) : result(result) {}
    ~Result() { PQclear(result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* result;
};

class PostgresConnection : public Connection {
public:
    explicit PostgresConnection(const std::string& uri) : db_(PQconnectdb(uri.c_str())) {
        if (!db_ || PQstatus(db_) != CONNECTION_OK) {
            // The message is copied before PQfinish frees the connection that holds it. A failed
            // connection must be finished too, and the destructor doesn't run for a constructor
            // that throws.
            std::string message = db_ ? PQerrorMessage(db_) : "out of memory";
            PQfinish(db_);
            throw DatabaseError("cannot connect to PostgreSQL: " + message);
        }
        // Silences notices, which libpq would otherwise print to stderr.
        execute("SET client_min_messages TO warning");
    }
    ~PostgresConnection() override { PQfinish(db_); }

    Dialect dialect() const override { return Dialect::postgresql; }

    void execute(const std::string& sql) override {
        Result result(PQexec(db_, sql.c_str()));
        check(result.result);
    }

    void begin_write() override { execute("BEGIN"); }

    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override {
        const std::string& name = prepared(sql, params.size());
        // Owns the bytes that values points into, so it is sized up front and must outlive
        // PQexecPrepared.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            const Value& value = params[i];
            // The pointer stays null, which libpq sends as SQL NULL; an empty string has a
            // non-null pointer and stays distinct.
            if (std::holds_alternative<std::nullptr_t>(value)) continue;
            if (auto* number = std::get_if<std::int64_t>(&value)) texts[i] = std::to_string(*number);
            else if (auto* text = std::get_if<std::string>(&value)) texts[i] = *text;
            else texts[i] = std::get<Bytes>(value).data, formats[i] = 1;
            values[i] = texts[i].data();
            lengths[i] = static_cast<int>(texts[i].size());
        }
        Result result(PQexecPrepared(db_, name.c_str(), static_cast<int>(params.size()), values.data(),
                                     lengths.data(), formats.data(), 0));
        check(result.result);
        return rows(result.result);
    }

private:
    // Keyed by the SQL text, with names s0, s1 and so on. Entries are only added, or all cleared
    // together with the connection, so the map's size is a free name. The server infers the
    // parameter types, and a statement is recorded only once its preparation succeeded.
    const std::string& prepared(const std::string& sql, std::size_t count) {
        auto found = statements_.find(sql);
        if (found != statements_.end()) return found->second;
        std::string name = "s" + std::to_string(statements_.size());
        Result result(PQprepare(db_, name.c_str(), sql.c_str(), static_cast<int>(count), nullptr));
        check(result.result);
        return statements_.emplace(sql, name).first->second;
    }

    // Throws unless the statement succeeded. A null result also counts as failure, and its message
    // then comes from the connection.
    void check(PGresult* result) {
        ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        // Taken before PQreset, which would replace the connection's message.
        std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(db_);
        if (PQstatus(db_) == CONNECTION_BAD) {
            // A connection the server dropped: try once more from scratch
            // for the next statement (its prepared statements went with it).
            PQreset(db_);
            statements_.clear();
        }
        // Thrown even when the reset worked: the failed statement is not repeated here, since any
        // transaction it belonged to ended with the old connection.
        throw DatabaseError(message);
    }

    // Copies every cell out, because libpq's pointers are valid only until the result is cleared.
    static std::vector<Row> rows(PGresult* result) {
        std::vector<Row> out;
        int columns = PQnfields(result);
        for (int r = 0; r < PQntuples(result); ++r) {
            Row cells;
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c)) {
                    cells.emplace_back(std::nullopt);
                    continue;
                }
                const char* text = PQgetvalue(result, r, c);
                if (PQftype(result, c) != kByteaType) {
                    cells.emplace_back(std::string(text, static_cast<std::size_t>(PQgetlength(result, r, c))));
                    continue;
                }
                std::size_t size = 0;
                // Results are requested as text, so bytea arrives escaped and is decoded into a
                // buffer of libpq's own, which PQfreemem must release.
                unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
                if (!bytes) throw DatabaseError("unreadable bytea");
                cells.emplace_back(std::string(reinterpret_cast<char*>(bytes), size));
                PQfreemem(bytes);
            }
            out.push_back(std::move(cells));
        }
        return out;
    }

    PGconn* db_;
    std::map<std::string, std::string> statements_;
};

}  // namespace

std::unique_ptr<Connection> open_postgresql(const std::string& uri) {
    return std::make_unique<PostgresConnection>(uri);
}

}  // namespace board
