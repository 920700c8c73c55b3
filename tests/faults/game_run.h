// Runs the real game in a folder of its own, with the faults a test wants
// around it: a file-size limit, an unprivileged user, a signal sent when the
// game's script reaches a chosen moment. Standard output and error come back
// through pipes, so a file-size limit does not touch them.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace faults {

struct Launch {
    std::filesystem::path folder;        // holds the game (see game_folder_make)
    std::vector<std::string> args;       // after the program's name
    rlim_t file_size_limit = RLIM_INFINITY;
    bool unprivileged = false;           // run as nobody when started as root
    // When set: the name of a FIFO in the folder that the game's script
    // writes a text dump to (`text NAME`); `signal` is sent as soon as the
    // dump arrives, so it lands at that moment of the game, give or take a
    // few retraces.
    std::string signal_fifo;
    int signal = 0;
    std::vector<std::string> environment;  // extra NAME=VALUE entries
};

struct Outcome {
    int status = -1;       // exit status, or 128 + signal
    std::string out;
    std::string err;
    std::string fifo_dump;  // what the script wrote to the FIFO
    bool signalled = false;
    long max_rss_kb = 0;
};

Outcome game_run(const Launch& launch);

// A fresh folder holding a copy of the game and its three data files, as the
// build put them beside the executable.
std::filesystem::path game_folder_make(const std::string& name);
void folder_remove(const std::filesystem::path& folder);

constexpr const char* kProgram = "quindel";

}  // namespace faults
