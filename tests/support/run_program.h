// Runs the real quindel executable for tests and captures what it printed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// Starts a program in a child process inside a given folder and hands back its exit status and
// both output streams as text. The child sends each stream to its own file there, and the parent
// reads the files only after the child has ended, so no pipe can fill up and stall the run. The
// file and folder helpers serve the tests around such a run.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Runs `program` with `args` in `folder`; stdout and stderr go to files there.
inline RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& folder) {
    const auto out_path = folder / "stdout.txt";
    const auto err_path = folder / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        // Failures before the program takes over end with 127. _exit skips the exit handlers and
        // stdio buffers the child inherited from the test process.
        if (chdir(folder.c_str()) != 0) _exit(127);
        std::FILE* out = std::freopen(out_path.c_str(), "w", stdout);
        std::FILE* err = std::freopen(err_path.c_str(), "w", stderr);
        if (!out || !err) _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    RunResult result;
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal becomes 128 plus its number: signal 9 gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

// A fresh empty folder under the system's temporary folder.
inline std::filesystem::path fresh_folder(const std::string& name) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("quindel-test-" + name + "-" + std::to_string(getpid()));
    // A second call with the same name in one process gets the same path, so the old contents must
    // go.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace test_support
