#pragma once
// Runs the built program headless (offscreen video, no audio device) or in
// a window on a virtual X display, collects what it printed and how it
// ended, and reads the screenshots it saved.
#include "KyReadRest.h"
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

struct RunResult {
    int exitCode = -1000;  // -1000: did not start or did not exit normally
    std::string output;    // standard output and error together
};

// Whether `lines` appear in `text` in this order, each after the one before.
inline ::testing::AssertionResult linesInOrder(const std::string& text, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = text.find(line, at);
        if (found == std::string::npos) return ::testing::AssertionFailure() << "missing after " << at << ": " << line;
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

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
// Without an XDG_DATA_HOME of the caller's, the run saves into a folder of
// its own, removed afterwards: runs that share a save folder see each
// other's settings (tips shown or hidden, progress), which would make a run's
// result depend on the tests before it.
inline RunResult runOstrel(const std::string& args, const std::string& env = "") {
    std::string saves;
    if (env.find("XDG_DATA_HOME=") == std::string::npos) {
        char pattern[] = "/tmp/ky_run_saves_XXXXXX";
        if (mkdtemp(pattern)) saves = pattern;
    }
    const std::string home = saves.empty() ? std::string() : " XDG_DATA_HOME='" + saves + "'";
    RunResult r = runShell("env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy" + home + " " + env + " '" +
                           std::string(KY_OSTREL_PATH) + "' " + args);
    if (!saves.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(saves, ignored);
    }
    return r;
}

// The front-end screens of the screen map (docs/front-end.md), in its order.
inline std::vector<std::string> frontEndMapScreens() {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/docs/front-end.md");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("## Screens/", 0) == 0) out.push_back(line.substr(3));
    return out;
}

// Whether the virtual X display's tools are installed (scripts/setup
// installs xvfb); the program's runs on it are skipped without them.
inline bool haveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") == 0;
}

// The options of a run on the virtual display that reads the menus' pixels
// and not the scene's: the scene behind the menus is drawn at half the
// window's size and scaled up (the menus keep the full size), which halves
// what the software rasteriser spends on each frame. A run that writes a
// copy for the documentation (`docsVariable` set) draws at the full size.
inline std::string menusOnlyScale(const char* docsVariable) {
    return std::getenv(docsVariable) ? "" : " --DisplayScale=0.5";
}

// A copy of the source content in `dir`/content, changed by `edit` (given
// the copy's folder) and baked by one short headless run. Empty when the
// copy, the change or the bake fails, with `error` saying why.
inline std::string editedContent(const std::string& dir, const std::function<bool(const std::string&)>& edit,
                                 std::string& error) {
    const std::string content = dir + "/content";
    std::error_code failed;
    std::filesystem::copy(std::string(KY_SOURCE_DIR) + "/data", content, std::filesystem::copy_options::recursive,
                          failed);
    if (failed) {
        error = "copying the content: " + failed.message();
        return std::string();
    }
    if (!edit(content)) {
        error = "changing the content copy";
        return std::string();
    }
    const RunResult bake = runOstrel("--frames 3 --RootPath='" + content + "'");
    if (bake.exitCode != 0) {
        error = "baking the content: " + bake.output;
        return std::string();
    }
    return content;
}

// A copy of the source content whose online course list (the Tracks
// sheet's last column, "Net Game") holds `track` alone, so that the online
// runs on it race that course (they draw theirs by lot).
inline std::string contentWithOnlineTrack(const std::string& dir, const std::string& track, std::string& error) {
    return editedContent(
        dir,
        [&track](const std::string& content) {
            const std::string sheet = content + "/Data/Spreadsheets/Tracks.tsv";
            std::string out;
            {
                std::ifstream in(sheet);
                bool header = true;
                for (std::string line; std::getline(in, line); header = false) {
                    if (!header && line.rfind(track + "\t", 0) != 0 && line.find('\t') != std::string::npos)
                        line.erase(line.find_last_of('\t') + 1);
                    out += line + "\n";
                }
            }
            return bool(std::ofstream(sheet, std::ios::trunc) << out);
        },
        error);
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
        const std::vector<uint8_t> tga = kyReadRestBytes(in);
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

// The screen file as the virtual display keeps it: an XWD image of 32-bit
// pixels, blue first.
struct XvfbScreenFile {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    size_t offset = 0, lineBytes = 0;

    bool read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        kyReadRestInto(in, bytes);
        if (bytes.size() < 100) return false;
        auto word = [&](int i) {
            const uint8_t* p = bytes.data() + 4 * i;
            return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        };
        if (word(11) != 32 || word(7) != 0) return false;  // 32 bits a pixel, least significant byte first
        width = int(word(4));
        height = int(word(5));
        lineBytes = word(12);
        offset = size_t(word(0)) + size_t(word(19)) * 12;
        return bytes.size() >= offset + lineBytes * size_t(height);
    }
    // Red, green, blue of a pixel.
    void rgb(int x, int y, int out[3]) const {
        const uint8_t* p = bytes.data() + offset + size_t(y) * lineBytes + size_t(x) * 4;
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
    }
    // The brightest of the three channels.
    int peak(int x, int y) const {
        const uint8_t* p = bytes.data() + offset + size_t(y) * lineBytes + size_t(x) * 4;
        return std::max({p[0], p[1], p[2]});
    }
    // The pixels of the whole screen as opaque RGBA, top row first.
    std::vector<uint8_t> rgba() const {
        std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int c[3];
                rgb(x, y, c);
                uint8_t* p = &out[(size_t(y) * size_t(width) + size_t(x)) * 4];
                p[0] = uint8_t(c[0]), p[1] = uint8_t(c[1]), p[2] = uint8_t(c[2]), p[3] = 255;
            }
        return out;
    }
};

// The race on the virtual display shot after frame pass `frame` (1/15 s a
// pass, drawn every 15th, the player's boat on the keys' autopilot), with
// the horizon's height as a fraction of the shot (0 top) from the
// program's log. False with `error` saying why when the run fails, logs no
// boat position or leaves other than one shot.
inline bool shootRaceOnXvfb(int frame, ProgramShot& shot, float& horizon, std::string& error) {
    char pattern[] = "/tmp/ky_xvfb_race_XXXXXX";
    if (!mkdtemp(pattern)) {
        error = "no temporary folder";
        return false;
    }
    const std::string home = pattern;
    const RunResult r = runOstrelOnXvfb(home, "--frames " + std::to_string(frame + 2) + " --ScreenShotFrame=" +
                                                  std::to_string(frame) +
                                                  " --fixed-step=0.0666667 --draw-every=15 --Autopilot=Keys "
                                                  "--RootPath=" + std::string(KY_BINARY_DIR) + "/content");
    const size_t line = r.output.find("screen: PlacedBoat01 at ");
    float bx = 0, by = 0;
    bool ok = false;
    if (r.exitCode != 0)
        error = "exit code " + std::to_string(r.exitCode) + ":\n" + r.output;
    else if (line == std::string::npos ||
             std::sscanf(r.output.c_str() + line, "screen: PlacedBoat01 at %f %f, horizon at %f", &bx, &by,
                         &horizon) != 3)
        error = "no boat position logged:\n" + r.output;
    else if (const std::vector<std::filesystem::path> shots = findShots(home); shots.size() != 1)
        error = std::to_string(shots.size()) + " shots:\n" + r.output;
    else if (!shot.read(shots[0]))
        error = "unreadable shot " + shots[0].string();
    else
        ok = true;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return ok;
}
