// What the board keeps: players (a name and its token's hash) and verified
// runs (the replay's times and the run file, compressed), in SQLite or
// PostgreSQL through a small pool of connections. Safe to call from many
// threads, and from many processes on one database.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "board/database.h"

namespace board {

using Laps = std::array<std::int64_t, 4>;

// A run whose replay has been verified, as it goes on the board.
struct VerifiedRun {
    std::string content_hash;       // the run's fingerprint (run_identity.h)
    std::string packed;             // the run file, compressed
    std::int64_t size = 0;          // the run file's length
    std::int64_t record_ticks = 0;  // the replay's RECORD(20); 0: none
    std::string record_shown;
    Laps record_laps{};             // the laps of that attempt
    Laps best_laps{};               // the best of each lap over the run's attempts
    std::string proof;              // JSON: what the replay proved
    std::int64_t submitted_at = 0;  // seconds since 1970
};

enum class AddResult { added, duplicate, wrong_token };

struct Added {
    AddResult result = AddResult::added;
    std::int64_t id = 0;
    bool new_name = false;  // the name was claimed by this submission
    std::string name;       // the name as the board keeps it
};

struct RecordRow {
    std::int64_t id;
    std::string name;
    std::int64_t ticks;
    std::string shown;
    Laps laps;
    std::int64_t submitted_at;
};

struct LapRow {
    int lap;  // 1..4
    std::int64_t id;
    std::string name;
    std::int64_t ticks;
};

class BoardStore {
public:
    // Opens (and migrates) the database: `where` as open_connection takes it.
    BoardStore(std::string where, std::size_t max_connections);
    ~BoardStore();

    // The stored token hash of the name (compared without case), or nullopt
    // while the name is free.
    std::optional<std::string> token_hash(const std::string& name);
    bool has_run(const std::string& content_hash);
    // In one transaction: claims the name for `new_token_hash` when free, or
    // checks `given_token_hash` against the name's, then adds the run unless
    // its content is already on the board. Nothing is kept unless it is added.
    Added add(const std::string& name, const std::string& new_token_hash,
              const std::optional<std::string>& given_token_hash, const VerifiedRun& run);
    std::vector<RecordRow> records(int limit);
    std::vector<LapRow> best_laps();
    // 1 + the records faster than `ticks`.
    std::int64_t place(std::int64_t ticks);
    std::optional<std::string> packed_run(std::int64_t id);
    std::int64_t run_count();
    Dialect dialect() const { return dialect_; }

private:
    class Lease;
    struct Pending {
        const std::string& name;
        const std::string& new_token_hash;
        const std::optional<std::string>& given_token_hash;
        const VerifiedRun& run;
        Added added{};
        std::exception_ptr error;
        bool done = false;
    };
    static Added add_one(Connection& db, const Pending& pending);
    void commit_batch(const std::vector<Pending*>& batch);
    std::unique_ptr<Connection> take();
    void give_back(std::unique_ptr<Connection> connection);

    std::string where_;
    std::size_t max_connections_;
    Dialect dialect_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_ = 0;
    std::mutex batch_mutex_;
    std::condition_variable batch_done_;
    std::vector<Pending*> waiting_;
    bool committing_ = false;
};

// The key under which names are unique: ASCII letters folded to lower case.
std::string name_key(const std::string& name);

}  // namespace board
