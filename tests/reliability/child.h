// Running a piece of a test in a child process: one that may hang, grow
// without bound, give up root or enter namespaces of its own, without taking
// the test runner with it.
#pragma once

#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

struct ChildResult {
    bool finished = false;      // it ended by itself, without a crash
    bool grewTooLarge = false;  // killed for its memory
    std::string report;         // what it wrote back: empty when all was well
};

// The memory a process holds, in KiB; 0 when it cannot be told.
inline long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// Runs f in a child process and gives back what it wrote to the pipe. The
// child is killed if it takes longer than the limit, which a hang would, or
// holds more than maxResidentMiB of memory, which a read without end would.
inline ChildResult inChild(const std::function<std::string()>& f,
                           std::chrono::seconds limit = std::chrono::seconds(20), long maxResidentMiB = 0) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string report = f();
        if (!report.empty()) (void)!::write(fds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildResult result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        result.grewTooLarge = maxResidentMiB > 0 && residentKiB(child) > maxResidentMiB * 1024;
        if (result.grewTooLarge || std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ::close(fds[0]);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char buf[4096];
    for (ssize_t r; (r = ::read(fds[0], buf, sizeof buf)) > 0;) result.report.append(buf, static_cast<std::size_t>(r));
    ::close(fds[0]);
    result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// Enters a private mount namespace, as root of a user namespace if plain
// root may not. Returns an empty string when it worked.
inline std::string privateMounts() {
    const auto put = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        put("/proc/self/setgroups", "deny");
        put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private mounts: ") + std::strerror(errno);
    return "";
}

// The unprivileged account the tests play as when they run as root: root
// reads and writes whatever it likes, so a refusal needs someone else.
constexpr uid_t PLAYER_UID = 65534;  // nobody
constexpr gid_t PLAYER_GID = 65534;

// Gives up root for good, as the player; an empty string when it worked.
inline std::string becomePlayer() {
    if (::setgroups(0, nullptr) != 0 || ::setgid(PLAYER_GID) != 0 || ::setuid(PLAYER_UID) != 0)
        return std::string("cannot give up root: ") + std::strerror(errno);
    return "";
}
