#include "run_hosts.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/host.h"
#include "host/sdl/sdl_host.h"

int quindel_main(int argc, char** argv);

namespace host_sdl_test {

namespace {

// In the child: its folder, output files and environment.
void child_setup(const std::filesystem::path& folder, const std::vector<std::string>& env) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    if (!std::freopen("stdout.txt", "w", stdout) || !std::freopen("stderr.txt", "w", stderr)) _exit(127);
    for (const auto& e : env) {
        const auto eq = e.find('=');
        if (eq == e.size() - 1)
            unsetenv(e.substr(0, eq).c_str());
        else
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
}

}  // namespace

namespace {

// Forks a child in `folder`; in the child (pid 0) the folder, output files
// and environment are already set up.
Child child_fork(const std::filesystem::path& folder, const std::vector<std::string>& env) {
    std::fflush(stdout);
    std::fflush(stderr);
    Child child;
    child.folder = folder;
    child.pid = fork();
    if (child.pid == 0) child_setup(folder, env);
    return child;
}

}  // namespace

Child start_binary(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& folder, const std::vector<std::string>& env) {
    Child child = child_fork(folder, env);
    if (child.pid != 0) return child;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

Child start_host(const std::vector<std::string>& args, const std::filesystem::path& folder,
                 const std::vector<std::string>& env) {
    Child child = child_fork(folder, env);
    if (child.pid != 0) return child;
    std::vector<std::string> all{"quindel"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    host::Options options;
    std::vector<char*> program;
    std::string error;
    if (!host::options_parse(static_cast<int>(argv.size()), argv.data(), options, program, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        _exit(126);
    }
    const int status = options.headless ? host::run_headless(options, program)
                                        : host::sdl::run(options, program, quindel_main);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

int wait_host(Child& child, double timeout_seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(child.pid, &status, WNOHANG);
        if (r == child.pid) break;
        if (std::chrono::steady_clock::now() > end) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    child.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace host_sdl_test
