#pragma once
// Runs the built program (or this benchmark again) as a child with offscreen
// video and no audio device, in a process group of its own, collecting its
// standard output and error, how it ended and its peak resident memory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

struct KyBenchChildRun {
    std::string output;
    long peakKb = 0;  // peak resident set of the child
    bool ok = false;  // exited with code 0
};

// `saves`, when given, becomes the child's XDG_DATA_HOME.
inline KyBenchChildRun kyBenchRunChild(const std::vector<std::string>& args, const char* saves = nullptr) {
    KyBenchChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        setpgid(0, 0);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (saves) setenv("XDG_DATA_HOME", saves, 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = read(fds[0], buf.data(), buf.size())) > 0) run.output.append(buf.data(), size_t(n));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.peakKb = usage.ru_maxrss;
    }
    return run;
}
