#include "records/record_place.h"

namespace {

struct RecordsPlace {
    std::string file;
    std::string older;
    std::string kept;
    void (*saved)() = nullptr;
};

// The host's choice, kept apart from the records' state: a program run
// again in one process finds it as the host left it.
RecordsPlace records_place;

}  // namespace

void records_place_set(const std::string& file, const std::string& older, const std::string& kept) {
    records_place.file = file;
    records_place.older = older == file ? std::string() : older;
    records_place.kept = kept;
}

const std::string& records_place_file() { return records_place.file; }
const std::string& records_place_older() { return records_place.older; }
const std::string& records_place_kept() { return records_place.kept; }

void records_place_on_save(void (*saved)()) { records_place.saved = saved; }

void records_place_saved() {
    if (records_place.saved) records_place.saved();
}
