// The board's one schema, versioned: the migrations that bring a database
// of any earlier version (or an empty one) to the current one, applied in
// one transaction under the database's write lock, so several board
// processes starting on one database migrate it once.
#pragma once

#include "board/database.h"

namespace board {

constexpr int kSchemaVersion = 1;

// Brings the database to kSchemaVersion; refuses one of a later version.
// Returns the version it found.
int migrate(Connection& db);

}  // namespace board
