#pragma once
// Runs the built program headless (offscreen video, no audio device) and
// collects what it printed and how it ended.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct RunResult {
    int exitCode = -1000;  // -1000: did not start or did not exit normally
    std::string output;    // standard output and error together
};

// `env` holds NAME=value words placed before the program on its command line.
inline RunResult runOstrel(const std::string& args, const std::string& env = "") {
    const std::string cmd = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env + " '" +
                            std::string(KY_OSTREL_PATH) + "' " + args + " 2>&1";
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}
