#include "records/record_place.h"

namespace {

struct RecordsPlace {
    std::string file;
    std::string older;
    std::string kept;
    bool take_others = true;
    RecordsShare share;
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

void records_place_take_others(bool take) { records_place.take_others = take; }
bool records_place_takes_others() { return records_place.take_others; }

void records_place_share(const RecordsShare& share) { records_place.share = share; }

RecordsHeld::RecordsHeld(const std::string& path) {
    if (records_place.share.hold) records_place.share.hold(path.c_str());
}

RecordsHeld::~RecordsHeld() {
    if (records_place.share.release) records_place.share.release(saved_ ? 1 : 0);
}
