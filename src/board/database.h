// One connection to the board's database, SQLite or PostgreSQL, behind the
// few calls the store makes: parameterised statements only (each prepared
// once per connection and kept), written once in the SQL both understand
// with $1, $2... parameters. A failure throws DatabaseError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace board {

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bytes kept as they are (a BLOB or a bytea).
struct Bytes {
    std::string data;
};
using Value = std::variant<std::nullptr_t, std::int64_t, std::string, Bytes>;
// A result's cells as text (bytes as they are); nullopt for NULL.
using Row = std::vector<std::optional<std::string>>;

enum class Dialect { sqlite, postgresql };

class Connection {
public:
    virtual ~Connection() = default;
    virtual Dialect dialect() const = 0;
    // Statements without parameters or results: the schema, BEGIN, COMMIT.
    virtual void execute(const std::string& sql) = 0;
    virtual std::vector<Row> query(const std::string& sql, const std::vector<Value>& params = {}) = 0;
    // Opens a write transaction that holds the whole database's write lock
    // from its start (so two writers never both read then both write).
    virtual void begin_write() = 0;
};

// "postgresql://..." or "postgres://..." (any libpq connection URI), else a
// SQLite file's path.
std::unique_ptr<Connection> open_connection(const std::string& where);
bool is_postgresql(const std::string& where);

std::unique_ptr<Connection> open_sqlite(const std::string& path);
std::unique_ptr<Connection> open_postgresql(const std::string& uri);

// The cell as a number (0 for NULL).
std::int64_t cell_number(const std::optional<std::string>& cell);

}  // namespace board
