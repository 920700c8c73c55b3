// Where the player's records live: set once by the host before the program
// starts (it outlives the program's own state, which each start resets),
// and read by the record file's reader and its save. Without a place the
// records are kept in memory only.
#pragma once

#include <string>

// `file`: the record file; `older`: read in its place while it does not
// exist (empty: none); `kept`: a folder the save never creates (the home
// folder the data folder lies in; empty: none).
void records_place_set(const std::string& file, const std::string& older = {}, const std::string& kept = {});
const std::string& records_place_file();
const std::string& records_place_older();
const std::string& records_place_kept();

// Whether a look at the stored records may take in what another copy of
// the game stored meanwhile (record_file_refresh); on unless the host says
// otherwise (a session recorded as a run replays from the records it
// started with alone).
void records_place_take_others(bool take);
bool records_place_takes_others();

// A host whose record folder is its copy of what others share (the page:
// the browser's storage, which the site's tabs share) brackets each save or
// look at a stored file: `hold(path)`, before the file at `path` is read,
// brings the copy up to date and keeps the others out until `release(wrote)`,
// which, `wrote` not 0, first stores back what was saved. Null: none.
struct RecordsShare {
    void (*hold)(const char* path) = nullptr;
    void (*release)(int wrote) = nullptr;
};
void records_place_share(const RecordsShare& share);

// One save or look at the file at `path`, from the hold to the release.
class RecordsHeld {
public:
    explicit RecordsHeld(const std::string& path);
    ~RecordsHeld();
    RecordsHeld(const RecordsHeld&) = delete;
    RecordsHeld& operator=(const RecordsHeld&) = delete;
    // The file was saved (written, or found holding the text already).
    void saved() { saved_ = true; }

private:
    bool saved_ = false;
};
