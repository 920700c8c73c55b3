/*
 * Keeps players and their runs in a SQL database, reached through a bounded pool of connections
 * that threads share. Each public query borrows a connection through a Lease for the length of the
 * call. Submissions take another path: add queues them, and one of the waiting callers commits the
 * whole queue in a single transaction, then wakes the others. The pool and the queue have a mutex
 * each, and neither is held while a connection is opened or a batch is written.
 */
#include "board/board_store.h"

#include "board/schema.h"
#include "board/secrets.h"

namespace board {

// A connection borrowed from the pool for one call, given back after it
// (dropped instead when the call failed, since its state is unknown).
class BoardStore::Lease {
public:
    // Blocks while the pool is used up. A method holding a Lease must not take a second one: with
    // one connection allowed, it would wait for itself forever.
    explicit Lease(BoardStore& store) : store_(store), connection_(store.take()) {}
    ~Lease() {
        // Comparing with the count at construction, rather than with zero, keeps a Lease made
        // during another exception's unwinding from dropping a good connection. The null pointer
        // then tells give_back to free the slot.
        if (std::uncaught_exceptions() > exceptions_) connection_.reset();
        store_.give_back(std::move(connection_));
    }
    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }

private:
    BoardStore& store_;
    std::unique_ptr<Connection> connection_;
    int exceptions_ = std::uncaught_exceptions();
};

// Folds ASCII capitals only, so "Ann" and "ANN" are one player while other bytes stay distinct.
// Stored rows hold these keys, so changing the folding would cut existing players off from their
// names.
std::string name_key(const std::string& name) {
    std::string key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

BoardStore::BoardStore(std::string where, std::size_t max_connections)
    : where_(std::move(where)), max_connections_(max_connections < 1 ? 1 : max_connections) {
    auto first = open_connection(where_);
    dialect_ = first->dialect();
    // Migration runs before the connection enters the pool, so no query of this store sees the old
    // tables.
    migrate(*first);
    open_ = 1;
    idle_.push_back(std::move(first));
}

BoardStore::~BoardStore() = default;

// open_ counts idle and lent connections together, plus those being opened, and must not pass
// max_connections_.
std::unique_ptr<Connection> BoardStore::take() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [&] { return !idle_.empty() || open_ < max_connections_; });
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }
    // The slot is claimed before unlocking, so that other threads cannot open too many meanwhile.
    // If opening fails it is given up again and a waiter woken; otherwise the pool would shrink
    // for good.
    ++open_;
    lock.unlock();
    try {
        return open_connection(where_);
    } catch (...) {
        lock.lock();
        --open_;
        returned_.notify_one();
        throw;
    }
}

void BoardStore::give_back(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    if (connection) idle_.push_back(std::move(connection));
    else --open_;
    returned_.notify_one();
}

std::optional<std::string> BoardStore::token_hash(const std::string& name) {
    Lease db(*this);
    auto rows = db->query("SELECT token_hash FROM players WHERE name_key = $1", {name_key(name)});
    if (rows.empty()) return std::nullopt;
    return rows.front().front();
}

bool BoardStore::has_run(const std::string& content_hash) {
    Lease db(*this);
    return !db->query("SELECT id FROM runs WHERE content_hash = $1", {content_hash}).empty();
}

namespace {

// Inside add's transaction: the player's id, claiming the name when it is
// free; nullopt for a wrong token.
std::optional<std::int64_t> player_for(Connection& db, const std::string& name, const std::string& new_token_hash,
                                       const std::optional<std::string>& given, std::int64_t now, Added& added) {
    // Inserting first lets the database settle a race for a free name: a row comes back only to
    // the one who claimed it.
    auto claimed = db.query("INSERT INTO players (name, name_key, token_hash, created_at) VALUES ($1, $2, $3, $4)"
                            " ON CONFLICT DO NOTHING RETURNING id",
                            {name, name_key(name), new_token_hash, now});
    if (!claimed.empty()) {
        added.new_name = true;
        added.name = name;
        return cell_number(claimed.front().front());
    }
    auto rows = db.query("SELECT id, token_hash, name FROM players WHERE name_key = $1", {name_key(name)});
    if (rows.empty() || !given || !same_secret(*given, rows.front()[1].value_or(""))) return std::nullopt;
    // The stored spelling wins: "ann" with the right token is reported as "Ann" if the name was
    // claimed so.
    added.name = rows.front()[2].value_or(name);
    return cell_number(rows.front()[0]);
}

// The order must match the column list in add_one: six values, four record laps ($7 to $10), four
// best laps ($11 to $14), then proof and submission time, 16 in all.
std::vector<Value> run_values(std::int64_t player, const VerifiedRun& run) {
    std::vector<Value> values = {player,   run.content_hash, Bytes{run.packed},
                                 run.size, run.record_ticks, run.record_shown};
    for (auto lap : run.record_laps) values.emplace_back(lap);
    for (auto lap : run.best_laps) values.emplace_back(lap);
    values.emplace_back(run.proof);
    values.emplace_back(run.submitted_at);
    return values;
}

// A failed rollback is swallowed so that the caller can rethrow the error that led to it.
void roll_back(Connection& db) {
    try {
        db.execute("ROLLBACK");
    } catch (const DatabaseError&) {
    }
}

}  // namespace

// Inside the batch's transaction: one submission.
Added BoardStore::add_one(Connection& db, const Pending& pending) {
    Added added;
    auto player = player_for(db, pending.name, pending.new_token_hash, pending.given_token_hash,
                             pending.run.submitted_at, added);
    if (!player) return {AddResult::wrong_token, 0, false, {}};
    auto inserted = db.query(
        "INSERT INTO runs (player_id, content_hash, run_packed, run_size, record_ticks, record_shown,"
        " lap1, lap2, lap3, lap4, best_lap1, best_lap2, best_lap3, best_lap4, proof, submitted_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16)"
        " ON CONFLICT DO NOTHING RETURNING id",
        run_values(*player, pending.run));
    // player_for may just have claimed a new name; commit_batch's rollback to the savepoint undoes
    // that too, so a duplicate run claims no name.
    if (inserted.empty()) return {AddResult::duplicate, 0, false, {}};
    added.id = cell_number(inserted.front().front());
    return added;
}

// The submissions waiting, in one transaction (one commit, so one sync of
// the disk, for them all), each under a savepoint of its own so that one
// refused keeps nothing of itself and costs the others nothing.
void BoardStore::commit_batch(const std::vector<Pending*>& batch) {
    try {
        Lease db(*this);
        db->begin_write();
        try {
            for (Pending* pending : batch) {
                db->execute("SAVEPOINT submission");
                try {
                    pending->added = add_one(*db, *pending);
                } catch (...) {
                    pending->error = std::current_exception();
                }
                bool keep = !pending->error && pending->added.result == AddResult::added;
                // Rolling back to a savepoint leaves it in place, so the release is needed either
                // way. If the second of three submissions is a duplicate, the first and third
                // still commit.
                if (!keep) db->execute("ROLLBACK TO SAVEPOINT submission");
                db->execute("RELEASE SAVEPOINT submission");
            }
            db->execute("COMMIT");
        } catch (...) {
            roll_back(*db);
            throw;
        }
    } catch (...) {
        // Nothing of the batch is kept.
        for (Pending* pending : batch) pending->error = std::current_exception();
    }
}

Added BoardStore::add(const std::string& name, const std::string& new_token_hash,
                      const std::optional<std::string>& given_token_hash, const VerifiedRun& run) {
    // The queue holds a pointer to this local, so the call must not return before done is set.
    Pending me{name, new_token_hash, given_token_hash, run, {}, {}, false};
    std::unique_lock lock(batch_mutex_);
    waiting_.push_back(&me);
    // One caller at a time commits all that wait; the others wait for it.
    while (!me.done) {
        if (committing_) {
            batch_done_.wait(lock);
            continue;
        }
        committing_ = true;
        std::vector<Pending*> batch;
        // Takes the whole queue, this caller's entry included, so one round finishes the
        // committer's own work. Submissions arriving during the commit gather for the next batch.
        batch.swap(waiting_);
        lock.unlock();
        commit_batch(batch);
        lock.lock();
        for (Pending* pending : batch) pending->done = true;
        committing_ = false;
        // Wakes everyone: those in this batch can return, and one of those queued since becomes
        // the next committer.
        batch_done_.notify_all();
    }
    if (me.error) std::rethrow_exception(me.error);
    return me.added;
}

// Runs with no record time (0 ticks) are left out, and equal times rank by the lower id.
std::vector<RecordRow> BoardStore::records(int limit) {
    Lease db(*this);
    auto rows = db->query(
        "SELECT r.id, p.name, r.record_ticks, r.record_shown, r.lap1, r.lap2, r.lap3, r.lap4, r.submitted_at"
        " FROM runs r JOIN players p ON p.id = r.player_id WHERE r.record_ticks > 0"
        " ORDER BY r.record_ticks, r.id LIMIT $1",
        {std::int64_t{limit}});
    std::vector<RecordRow> out;
    for (auto& row : rows) {
        out.push_back({cell_number(row[0]),
                       row[1].value_or(""),
                       cell_number(row[2]),
                       row[3].value_or(""),
                       {cell_number(row[4]), cell_number(row[5]), cell_number(row[6]), cell_number(row[7])},
                       cell_number(row[8])});
    }
    return out;
}

// A lap that no run has a time for is skipped, so the result may hold fewer than four rows;
// readers must go by the lap number, not the position.
std::vector<LapRow> BoardStore::best_laps() {
    Lease db(*this);
    std::vector<LapRow> out;
    for (int lap = 1; lap <= 4; ++lap) {
        std::string column = "r.best_lap" + std::to_string(lap);
        auto rows = db->query("SELECT r.id, p.name, " + column +
                              " FROM runs r JOIN players p ON p.id = r.player_id"
                              " WHERE " +
                              column + " > 0 ORDER BY " + column + ", r.id LIMIT 1");
        if (!rows.empty())
            out.push_back({lap, cell_number(rows[0][0]), rows[0][1].value_or(""), cell_number(rows[0][2])});
    }
    return out;
}

// Counts only strictly faster runs, so ties share a place: with 100, 120 and 120 stored, 120 is
// place 2 and 130 is place 4.
std::int64_t BoardStore::place(std::int64_t ticks) {
    Lease db(*this);
    auto rows = db->query("SELECT COUNT(*) FROM runs WHERE record_ticks > 0 AND record_ticks < $1", {ticks});
    return 1 + cell_number(rows.front().front());
}

std::optional<std::string> BoardStore::packed_run(std::int64_t id) {
    Lease db(*this);
    auto rows = db->query("SELECT run_packed FROM runs WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    return rows.front().front();
}

std::int64_t BoardStore::run_count() {
    Lease db(*this);
    return cell_number(db->query("SELECT COUNT(*) FROM runs").front().front());
}

}  // namespace board
