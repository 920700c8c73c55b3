// The SQLite side: one file in WAL mode, every commit synced, a writer
// waiting for another rather than failing at once.
#include <sqlite3.h>

#include <charconv>
#include <map>

#include "board/database.h"

namespace board {
namespace {

// One database handle and the statements prepared on it, kept by their SQL text. The handle is
// opened without SQLite's own mutex, so two threads must not use one connection at the same time.
class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(const std::string& path) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
        // A failed open can still leave a handle, which holds the message and has to be closed. It
        // is null only when memory ran out, and closing null does nothing.
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError("cannot open " + path + ": " + message);
        }
        // In milliseconds: a locked database is retried for up to ten seconds before the call
        // fails.
        sqlite3_busy_timeout(db_, 10000);
        // Changing the journal takes the whole file: only when it must.
        if (query("PRAGMA journal_mode", {}).front().front() != "wal") execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=FULL");
        // SQLite enforces REFERENCES only where this is switched on, and the setting belongs to
        // the connection, not the file.
        execute("PRAGMA foreign_keys=ON");
    }
    ~SqliteConnection() override {
        // The statements go first, as sqlite3_close refuses to close a handle that still has some.
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    Dialect dialect() const override { return Dialect::sqlite; }

    void execute(const std::string& sql) override {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw DatabaseError(text);
        }
    }

    // IMMEDIATE takes the write lock at the start, so what the transaction reads cannot be changed
    // by another writer before it writes.
    void begin_write() override { execute("BEGIN IMMEDIATE"); }

    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override {
        sqlite3_stmt* statement = prepared(sql);
        // A cached statement still carries its last use. It must be reset before anything is
        // bound, and clearing leaves a parameter that is not given as NULL.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        // SQLite counts from 1 and treats $1 as a name, numbered by first appearance, so a
        // statement must first mention $1, $2 and so on in that order.
        for (std::size_t i = 0; i < params.size(); ++i) bind(statement, static_cast<int>(i) + 1, params[i]);
        std::vector<Row> rows;
        for (;;) {
            int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                std::string message = sqlite3_errmsg(db_);
                sqlite3_reset(statement);
                throw DatabaseError(message);
            }
            rows.push_back(row(statement));
        }
        // Without the reset a cached statement could keep its read transaction open.
        sqlite3_reset(statement);
        return rows;
    }

private:
    // Each different text stays cached until the connection closes, so values belong in the
    // parameters, not in the SQL.
    sqlite3_stmt* prepared(const std::string& sql) {
        auto found = statements_.find(sql);
        if (found != statements_.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK)
            throw DatabaseError(sqlite3_errmsg(db_));
        statements_.emplace(sql, statement);
        return statement;
    }

    void bind(sqlite3_stmt* statement, int index, const Value& value) {
        int result = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(value)) {
            result = sqlite3_bind_null(statement, index);
        } else if (auto* number = std::get_if<std::int64_t>(&value)) {
            result = sqlite3_bind_int64(statement, index, *number);
        } else if (auto* text = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's value need not
            // outlive the call.
            result = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
        } else {
            const std::string& data = std::get<Bytes>(value).data;
            result = sqlite3_bind_blob64(statement, index, data.data(), data.size(), SQLITE_TRANSIENT);
        }
        if (result != SQLITE_OK) throw DatabaseError(sqlite3_errmsg(db_));
    }

    // Numbers come back as their decimal text, blobs as raw bytes and NULL as nullopt.
    static Row row(sqlite3_stmt* statement) {
        Row cells;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
                cells.emplace_back(std::nullopt);
                continue;
            }
            const void* data = sqlite3_column_type(statement, column) == SQLITE_BLOB
                                   ? sqlite3_column_blob(statement, column)
                                   : static_cast<const void*>(sqlite3_column_text(statement, column));
            // Asked after the text or blob call, since converting a number to text settles its
            // length.
            int size = sqlite3_column_bytes(statement, column);
            cells.emplace_back(std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)));
        }
        return cells;
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Connection> open_sqlite(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

bool is_postgresql(const std::string& where) {
    // Searching back from position 0 can match only at the start, so this is a prefix test.
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Connection> open_connection(const std::string& where) {
    return is_postgresql(where) ? open_postgresql(where) : open_sqlite(where);
}

// NULL, text that does not start with a number and a number out of range all give 0; "12x" gives
// 12.
std::int64_t cell_number(const std::optional<std::string>& cell) {
    std::int64_t number = 0;
    if (cell) std::from_chars(cell->data(), cell->data() + cell->size(), number);
    return number;
}

}  // namespace board
