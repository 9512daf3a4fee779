// The sample career played through headless, one program run per event on
// one save folder, the player's seat steered along the racing line at a
// fixed step: E1, then E2 (open once E1 is placed), the stunt event E3, the
// boss E4 (whose win gives the second boat and its toast) and both races of
// the championship "Champ1". Each race shows its intro, the podium and the
// result screen's count, and goes back to the front end. The profile at the
// end holds the expected places, money, experience, boats and standings.
//
// The second test plays the same road but kills the program (SIGKILL) at
// points drawn from a fixed seed, restarts it and goes on with the first
// event whose result is not saved yet: the profile ends the same, nothing
// is granted twice, and both save files are whole blobs after every kill.
#include "KyReadRest.h"
#include "KyJsonContainer.h"
#include "KyProgramRun.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The profile at the end of the road. The pilot does no stunts, so the
// stunt event ends fourth. Money: E1 130, E2 150, E3 60 (fourth), E4 400,
// and each championship race pays the leader 500. Experience stops at the
// last level's 250. The championship's points: two wins of 10 for the
// player, then 8 + 8, 6 + 6 and 5 + 5.
constexpr int kStuntPlace = 4;
constexpr int kEarned = 130 + 150 + 60 + 400 + 500 + 500;
constexpr int kExperience = 250;
constexpr int kChampPoints[4] = {20, 16, 12, 10};

struct PlayStep {
    const char* event;
    // The user data says this step's result is saved.
    bool (*done)(const KyJsonContainer& user);
};

bool placed(const KyJsonContainer& user, const char* event) {
    return user["Stats"]["Events"][event].hasMember("Place");
}
int champProgress(const KyJsonContainer& user) {
    int progress = 0;
    user["MultiEventData"]["Champ1"]["Progress"].getValue(progress);
    return progress;
}

const PlayStep kSteps[] = {
    {"E1", [](const KyJsonContainer& u) { return placed(u, "E1"); }},
    {"E2", [](const KyJsonContainer& u) { return placed(u, "E2"); }},
    {"E3", [](const KyJsonContainer& u) { return placed(u, "E3"); }},
    {"E4", [](const KyJsonContainer& u) { return placed(u, "E4"); }},
    {"Champ1", [](const KyJsonContainer& u) { return champProgress(u) >= 1; }},
    {"Champ1", [](const KyJsonContainer& u) { return champProgress(u) >= 2; }},
};

std::string playArgs(const char* event) {
    return std::string("--Event=") + event +
           " --Races=1 --Autopilot=Input --Laps=1 --fixed-step=0.0666667 --draw-every=1000 --frames 3000 "
           "--WindowSize=320x180 --GraphicsLevel=Low --RootPath=" +
           std::string(KY_BINARY_DIR) + "/content";
}

std::string playEnv(const std::string& home) { return "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home + "'"; }

fs::path userFile(const std::string& home) { return fs::path(home) / "Tallowin/Ostrel/Steam/42/RemoteStorage/user.dat"; }
fs::path settingsFile(const std::string& home) {
    return fs::path(home) / "Tallowin/Ostrel/Steam/42/UserData/settings.dat";
}

// A save file read as its document; a missing file is an empty document
// (true), a file that is not a whole blob fails with the reason.
bool readSave(const fs::path& path, KyJsonContainer& doc, std::string& error) {
    doc = KyJsonContainer();
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes = kyReadRestBytes(in);
    if (!KyStorageManager::readBlob(bytes.data(), uint32_t(bytes.size()), doc, &error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

// The program run on its own until it ends, or killed once it has printed
// `killAfter` lines (-1: never). Its output is appended to `log`; true when
// it was killed.
bool runOrKill(const std::string& args, const std::string& env, long killAfter, std::string& log) {
    int out[2];
    if (pipe(out) != 0) return false;
    const std::string cmd = "exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env + " '" +
                            std::string(KY_OSTREL_PATH) + "' " + args + " 2>&1";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    long lines = 0;
    bool killed = false;
    char buf[4096];
    while (in && std::fgets(buf, sizeof buf, in)) {
        log += buf;
        if (killAfter >= 0 && ++lines >= killAfter && !killed) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
    }
    if (in) std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    return killed && WIFSIGNALED(status);
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// What the profile holds at the end of the road, whichever way it went.
void expectPlayedThrough(const std::string& home) {
    KyJsonContainer user, settings;
    std::string error;
    ASSERT_TRUE(readSave(userFile(home), user, error)) << error;
    ASSERT_TRUE(readSave(settingsFile(home), settings, error)) << error;
    ASSERT_TRUE(fs::exists(userFile(home)));
    // Places: the three races and the championship won.
    const struct {
        const char* event;
        int place;
    } places[] = {{"E1", 1}, {"E2", 1}, {"E3", kStuntPlace}, {"E4", 1}, {"Champ1", 1}};
    for (const auto& p : places) {
        int place = 0;
        EXPECT_TRUE(user["Stats"]["Events"][p.event]["Place"].getValue(place)) << p.event;
        EXPECT_EQ(place, p.place) << p.event;
    }
    int earned = -1, experience = -1;
    user["Game"]["SC"]["Earned"].getValue(earned);
    user["Game"]["Experience"].getValue(experience);
    EXPECT_EQ(earned, kEarned);
    EXPECT_EQ(experience, kExperience);
    EXPECT_FALSE(user["Game"].hasMember("PendingRewards")) << "every reward counted";
    bool police = false, sample = false;
    user["Game"]["Boats"]["Police"]["IsOwned"].getValue(police);
    user["Game"]["Boats"]["Sample"]["IsOwned"].getValue(sample);
    EXPECT_TRUE(police) << "the boss's boat";
    EXPECT_TRUE(sample);
    // Both races of the championship run, the player on top of its table.
    const KyJsonContainer& champ = user["MultiEventData"]["Champ1"];
    EXPECT_EQ(champProgress(user), 2);
    const KyJsonContainer& table = champ["Table"];
    ASSERT_EQ(table.size(), 4);
    for (int i = 0; i < 4; ++i) {
        int rank = 0, p = 0;
        bool player = false;
        table[i]["Rank"].getValue(rank);
        table[i]["Points"].getValue(p);
        table[i]["Player"].getValue(player);
        EXPECT_EQ(rank, i + 1) << i;
        EXPECT_EQ(p, kChampPoints[i]) << i;
        EXPECT_EQ(player, i == 0) << i;
    }
}
}  // namespace

TEST(CareerPlaythroughRun, TheSampleCareerPlaysThroughToTheExpectedProfile) {
    char pattern[] = "/tmp/ky_playthrough_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    std::string all;
    for (const PlayStep& step : kSteps) {
        const RunResult r = runOstrel(playArgs(step.event), playEnv(home));
        ASSERT_EQ(r.exitCode, 0) << step.event << "\n" << r.output;
        const std::string& o = r.output;
        all += o;
        EXPECT_EQ(o.find("is locked"), std::string::npos) << step.event << "\n" << o;
        // The intro, the race, the podium, the counted rewards, the front end.
        size_t at = 0;
        // (The podium starts on the finish, as the finish line is logged.)
        for (const char* line : {"cinematic: Intro starts\n", "action: Sample_Race Game\n", "cinematic: Podium starts\n",
                                 "action: Sample_Race PostGame\n", " credited, saved\n", "game mode: FrontEnd\n"}) {
            at = o.find(line, at);
            ASSERT_NE(at, std::string::npos) << step.event << ": " << line << "\n" << o;
        }
    }
    EXPECT_EQ(count(all, "toast: KyBoatToast is in\n"), 1u) << all;
    expectPlayedThrough(home);
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

TEST(CareerPlaythroughRun, KilledAtRandomPointsItGoesOnWithNothingLostOrTwice) {
    char pattern[] = "/tmp/ky_playthrough_kill_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    // A fixed generator (the same kill points every run): each step is
    // killed once at a line drawn over a race's log, then run again.
    uint32_t seed = 103;
    auto nextLine = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // A race's run prints about 175 lines: the finish near line 95,
        // the result screen's count to about 170.
        return long(30 + (seed >> 8) % 150);
    };
    std::string all;
    int kills = 0;
    for (const PlayStep& step : kSteps) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            KyJsonContainer user;
            std::string error;
            ASSERT_TRUE(readSave(userFile(home), user, error)) << error;
            if (step.done(user)) break;
            std::string log;
            const long killAt = attempt == 0 ? nextLine() : -1;
            const bool killed = runOrKill(playArgs(step.event), playEnv(home), killAt, log);
            all += std::string("---- ") + step.event + (killed ? " killed at line " + std::to_string(killAt) : "") +
                   "\n" + log;
            kills += killed;
            // After a kill as after an end: both files whole (or not yet written).
            KyJsonContainer settings;
            ASSERT_TRUE(readSave(userFile(home), user, error)) << step.event << " " << error << "\n" << log;
            ASSERT_TRUE(readSave(settingsFile(home), settings, error)) << step.event << " " << error << "\n" << log;
            EXPECT_EQ(log.find("is locked"), std::string::npos) << step.event << "\n" << log;
        }
        KyJsonContainer user;
        std::string error;
        ASSERT_TRUE(readSave(userFile(home), user, error)) << error;
        ASSERT_TRUE(step.done(user)) << step.event << " never saved its result\n" << all;
    }
    if (const char* keep = std::getenv("KY_PLAYTHROUGH_LOG")) std::ofstream(keep) << all;
    EXPECT_GE(kills, 3) << all;
    EXPECT_LE(count(all, "toast: KyBoatToast is in\n"), 1u) << "the boat given once\n" << all;
    // A last start settles anything a kill left owed.
    const RunResult last = runOstrel("--frames 3 --RootPath=" + std::string(KY_BINARY_DIR) + "/content", playEnv(home));
    EXPECT_EQ(last.exitCode, 0) << last.output;
    expectPlayedThrough(home);
    std::error_code ignored;
    fs::remove_all(home, ignored);
}
