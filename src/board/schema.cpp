/*
 * Builds the board's tables and indexes and keeps the number of the schema they belong to in the
 * database itself. migrate opens a write transaction, reads the stored number, runs the statements
 * of the later migrations in the connection's dialect, stores the new number and commits. An
 * exception on the way rolls the whole transaction back, so a half-built schema is not kept.
 */
#include "board/schema.h"

#include <string>
#include <vector>

namespace board {
namespace {

// Each version's statements, in each dialect (they differ in key, integer
// and bytes types only: the tables and columns are the same).
struct Migration {
    int version;
    std::vector<std::string> sqlite;
    std::vector<std::string> postgresql;
};

// The three arguments are spliced in as raw SQL type text, so they must be constants from this
// code. The unique content_hash makes the database refuse a second run with the same hash.
std::string runs_table(const std::string& key, const std::string& integer, const std::string& bytes) {
    return "CREATE TABLE runs ("
           " id " +
           key +
           ","
           " player_id " +
           integer +
           " NOT NULL REFERENCES players (id),"
           " content_hash TEXT NOT NULL UNIQUE,"
           " run_packed " +
           bytes +
           " NOT NULL,"
           " run_size " +
           integer +
           " NOT NULL,"
           " record_ticks " +
           integer +
           " NOT NULL,"
           " record_shown TEXT NOT NULL,"
           " lap1 " +
           integer + " NOT NULL, lap2 " + integer +
           " NOT NULL,"
           " lap3 " +
           integer + " NOT NULL, lap4 " + integer +
           " NOT NULL,"
           " best_lap1 " +
           integer + " NOT NULL, best_lap2 " + integer +
           " NOT NULL,"
           " best_lap3 " +
           integer + " NOT NULL, best_lap4 " + integer +
           " NOT NULL,"
           " proof TEXT NOT NULL,"
           " submitted_at " +
           integer + " NOT NULL)";
}

// The order matters: runs refers to players, and the indexes need the runs table.
std::vector<std::string> version_1(const std::string& key, const std::string& integer, const std::string& bytes) {
    std::vector<std::string> statements = {
        "CREATE TABLE players ("
        " id " +
            key +
            ","
            " name TEXT NOT NULL UNIQUE,"
            " name_key TEXT NOT NULL UNIQUE,"
            " token_hash TEXT NOT NULL,"
            " created_at " +
            integer + " NOT NULL)",
        runs_table(key, integer, bytes),
        "CREATE INDEX runs_by_record ON runs (record_ticks, id) WHERE record_ticks > 0",
    };
    // For lap 1 this gives an index runs_by_best_lap1 on (best_lap1, id) where best_lap1 > 0. Rows
    // holding 0 stay out of it, so a query must carry the same condition to use it.
    for (int lap = 1; lap <= 4; ++lap) {
        std::string column = "best_lap" + std::to_string(lap);
        statements.push_back("CREATE INDEX runs_by_" + column + " ON runs (" + column + ", id) WHERE " + column +
                             " > 0");
    }
    return statements;
}

// Entries must stand in ascending version order, as migrate runs them in list order.
const std::vector<Migration>& migrations() {
    static const std::vector<Migration> all = {
        {1, version_1("INTEGER PRIMARY KEY", "INTEGER", "BLOB"),
         version_1("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY", "BIGINT", "BYTEA")},
    };
    return all;
}

// This writes as well as reads, so it belongs inside migrate's transaction. The row with 0 must
// exist, because the later UPDATE would change nothing in an empty table.
int current_version(Connection& db) {
    db.execute("CREATE TABLE IF NOT EXISTS board_schema (version INTEGER NOT NULL)");
    auto rows = db.query("SELECT version FROM board_schema");
    if (rows.empty()) {
        db.query("INSERT INTO board_schema (version) VALUES ($1)", {std::int64_t{0}});
        return 0;
    }
    return static_cast<int>(cell_number(rows.front().front()));
}

}  // namespace

int migrate(Connection& db) {
    // Outside the try: if the transaction cannot begin, there is nothing to roll back.
    db.begin_write();
    try {
        // PostgreSQL's lock for this transaction alone: one migrating process
        // at a time (SQLite's write lock is taken by begin_write).
        if (db.dialect() == Dialect::postgresql) db.query("SELECT pg_advisory_xact_lock(27270001)");
        int found = current_version(db);
        if (found > kSchemaVersion)
            throw DatabaseError("the database's schema is version " + std::to_string(found) +
                                ", newer than this board's " + std::to_string(kSchemaVersion));
        for (const Migration& migration : migrations()) {
            // A new database gives 0 and runs version 1; one already at 1 skips it.
            if (migration.version <= found) continue;
            for (const std::string& sql : db.dialect() == Dialect::sqlite ? migration.sqlite : migration.postgresql)
                db.execute(sql);
        }
        db.query("UPDATE board_schema SET version = $1", {std::int64_t{kSchemaVersion}});
        db.execute("COMMIT");
        return found;
    } catch (...) {
        // A failing ROLLBACK is swallowed so that the caller sees the error that caused it.
        try {
            db.execute("ROLLBACK");
        } catch (const DatabaseError&) {
        }
        throw;
    }
}

}  // namespace board
