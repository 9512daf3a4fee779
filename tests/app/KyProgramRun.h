#pragma once
// Runs the built program headless (offscreen video, no audio device) or in
// a window on a virtual X display, collects what it printed and how it
// ended, and reads the screenshots it saved.
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1000;  // -1000: did not start or did not exit normally
    std::string output;    // standard output and error together
};

// A shell command line run to its end, its standard error joined to its output.
inline RunResult runShell(const std::string& cmd) {
    RunResult r;
    FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

// `env` holds NAME=value words placed before the program on its command line.
inline RunResult runOstrel(const std::string& args, const std::string& env = "") {
    return runShell("env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env + " '" +
                    std::string(KY_OSTREL_PATH) + "' " + args);
}

// Whether the virtual X display's tools are installed (scripts/setup
// installs xvfb); the program's runs on it are skipped without them.
inline bool haveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") == 0;
}

// The program in a window on a 1280x720 virtual display, saving into `home`
// (screenshots land under it).
inline RunResult runOstrelOnXvfb(const std::string& home, const std::string& args) {
    return runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + home +
                    "' xvfb-run -a -s '-screen 0 1280x720x24' '" + std::string(KY_OSTREL_PATH) + "' " + args);
}

// A 24-bit TGA screenshot as the game saves it.
struct ProgramShot {
    int width = 0, height = 0;
    std::vector<uint8_t> bgr;  // top row first

    bool read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> tga((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (tga.size() < 18 || tga[2] != 2 || tga[16] != 24) return false;
        width = tga[12] | tga[13] << 8;
        height = tga[14] | tga[15] << 8;
        const size_t bytes = size_t(width) * size_t(height) * 3;
        if (tga.size() != 18 + bytes) return false;
        bgr.assign(tga.begin() + 18, tga.end());
        if (!(tga[17] & 0x20))  // bottom row first: flip
            for (int y = 0; y < height / 2; ++y)
                std::swap_ranges(bgr.begin() + ptrdiff_t(y) * width * 3, bgr.begin() + ptrdiff_t(y + 1) * width * 3,
                                 bgr.begin() + ptrdiff_t(height - 1 - y) * width * 3);
        return true;
    }
    // Mean red, green and blue over a square of `half` pixels around (x, y).
    std::array<double, 3> rgb(int x, int y, int half) const {
        std::array<double, 3> sum{};
        int n = 0;
        for (int j = y - half; j <= y + half; ++j)
            for (int i = x - half; i <= x + half; ++i) {
                if (i < 0 || j < 0 || i >= width || j >= height) continue;
                const size_t at = (size_t(j) * size_t(width) + size_t(i)) * 3;
                for (int c = 0; c < 3; ++c) sum[size_t(c)] += bgr[at + 2 - size_t(c)];
                ++n;
            }
        for (double& c : sum) c = n ? c / n : 0.0;
        return sum;
    }
};

// The screenshots saved under `home`, in name order.
inline std::vector<std::filesystem::path> findShots(const std::string& home) {
    std::vector<std::filesystem::path> shots;
    for (const std::filesystem::directory_entry& e : std::filesystem::recursive_directory_iterator(home))
        if (e.path().extension() == ".tga") shots.push_back(e.path());
    std::sort(shots.begin(), shots.end());
    return shots;
}
