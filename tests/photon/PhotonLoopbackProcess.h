#pragma once
// Starts one of the loopback tools (the server or the lossy proxy) as a child
// process and reads the address it bound from its first line of output
// ("... listening on <address>", the address ending at a space or the end of
// the line). The child is stopped with SIGTERM (then
// SIGKILL) when the object goes; every wait is bounded.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class PhotonLoopbackProcess {
public:
    PhotonLoopbackProcess() = default;
    PhotonLoopbackProcess(const PhotonLoopbackProcess&) = delete;
    PhotonLoopbackProcess& operator=(const PhotonLoopbackProcess&) = delete;
    ~PhotonLoopbackProcess() { stop(); }

    // False when the program did not start or named no address within
    // timeoutMs; the address is then empty.
    bool start(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs = 10000) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        std::vector<std::string> all = {program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            mPid = -1;
            ::close(fds[0]);
            return false;
        }
        mOutput = fds[0];
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end && line.find('\n') == std::string::npos) {
            pollfd p = {mOutput, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char c[256];
            const ssize_t n = ::read(mOutput, c, sizeof c);
            if (n <= 0) break;
            line.append(c, size_t(n));
        }
        const std::string marker = "listening on ";
        const size_t at = line.find(marker);
        const size_t nl = line.find('\n');
        if (at == std::string::npos || nl == std::string::npos || nl < at) return false;
        address = line.substr(at + marker.size(), nl - at - marker.size());
        address = address.substr(0, address.find(' '));
        return true;
    }

    void stop() {
        if (mPid > 0) {
            ::kill(mPid, SIGTERM);
            int status = 0;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (::waitpid(mPid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > end) {
                    ::kill(mPid, SIGKILL);
                    ::waitpid(mPid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        mPid = -1;
        if (mOutput >= 0) ::close(mOutput);
        mOutput = -1;
    }

    std::string address;

private:
    pid_t mPid = -1;
    int mOutput = -1;
};
