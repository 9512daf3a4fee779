// The log of a headless three-lap quick race reads as a player expects: the
// finish crossing ends the player's laps instead of opening a fourth, every
// line of the police spawner ends where it should, and a run without a sound
// device says so in one line of its own instead of the sound library's errors;
// HUD screens the content does not have yet are noted once, not as faults.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> raceLogLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(RaceLogRun, AThreeLapRaceLogsItsFinishAndNoLineAPlayerWouldTakeForAFault) {
    const RunResult r = runOstrel("--Races=1 --Autopilot=AI --fixed-step=0.0666667 --draw-every=1000 --frames 9000 "
                                  "--WindowSize=320x180 --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string> lines = raceLogLines(r.output);
    int lapThree = 0, finished = 0, soundDevice = 0, hudNote = 0, samplesEnded = 0;
    for (const std::string& line : lines) {
        // A screen the content does not have yet is no fault of the run.
        EXPECT_EQ(line.find("no asset KyProjectAsset \"HUDs/"), std::string::npos) << line;
        hudNote += line.rfind("game: playing without the HUD screens", 0) == 0;
        // The start-up sample's water and models leave the race's level to its own.
        samplesEnded += line == "project: the flat course sample ended for the Action level";
        EXPECT_EQ(line.find("refused"), std::string::npos) << line;
        EXPECT_EQ(line.find(", lap 4"), std::string::npos) << line;
        if (line.rfind("race run: PlacedBoat01 checkpoint", 0) == 0) {
            lapThree += line.find(", lap 3") != std::string::npos;
            finished += line.find(", finished") != std::string::npos;
        }
        // A line that does not end runs into the next one's prefix.
        if (line.find("KyNuisanceSpawnerEntity") != std::string::npos) {
            const size_t chasing = line.find(", chasing ");
            if (chasing != std::string::npos)
                EXPECT_EQ(line.find(' ', chasing + 10), std::string::npos) << line;
            EXPECT_EQ(line.find("state:"), std::string::npos) << line;
            EXPECT_EQ(line.find("race run:"), std::string::npos) << line;
        }
        EXPECT_EQ(line.rfind("ALSA lib", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("AL lib:", 0), std::string::npos) << line;
        soundDevice += line == "audio: no sound device; mixing without output";
    }
    EXPECT_GT(lapThree, 0) << r.output;
    EXPECT_EQ(finished, 1) << r.output;
    EXPECT_LE(soundDevice, 1) << r.output;
    EXPECT_EQ(hudNote, 0) << "every state of the race has its HUD\n" << r.output;
    EXPECT_EQ(samplesEnded, 1) << r.output;
    EXPECT_NE(r.output.find("race run: the race is over, 8 racers\n"), std::string::npos) << r.output;
}


// A traced boat of one frame: its model position, forward and right axes,
// and whether it is ghosted (passing through other boats after a recovery).
struct RaceLogBoat {
    std::string name;
    double p[3] = {}, f[3] = {0, 1, 0}, r[3] = {1, 0, 0};
    bool ghosted = false;
};

double raceLogDot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// How far two sample hulls (BoatDB's collision box: 2 m across, 4 m long,
// 0.8 m high, its centre 0.1 m above the model origin) reach into each
// other along the axis that separates them best; 0 or less when apart.
double raceLogHullOverlap(const RaceLogBoat& a, const RaceLogBoat& b) {
    const double half[3] = {1.0, 2.0, 0.4};
    auto axes = [](const RaceLogBoat& o, double (*out)[3]) {
        for (int i = 0; i < 3; ++i) out[0][i] = o.r[i], out[1][i] = o.f[i];
        out[2][0] = o.r[1] * o.f[2] - o.r[2] * o.f[1];
        out[2][1] = o.r[2] * o.f[0] - o.r[0] * o.f[2];
        out[2][2] = o.r[0] * o.f[1] - o.r[1] * o.f[0];
    };
    double A[3][3], B[3][3];
    axes(a, A);
    axes(b, B);
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = b.p[i] + 0.1 * B[2][i] - a.p[i] - 0.1 * A[2][i];
    std::vector<std::array<double, 3>> candidates;
    for (int i = 0; i < 3; ++i) {
        candidates.push_back({A[i][0], A[i][1], A[i][2]});
        candidates.push_back({B[i][0], B[i][1], B[i][2]});
        for (int j = 0; j < 3; ++j)
            candidates.push_back({A[i][1] * B[j][2] - A[i][2] * B[j][1], A[i][2] * B[j][0] - A[i][0] * B[j][2],
                                  A[i][0] * B[j][1] - A[i][1] * B[j][0]});
    }
    double least = 1e9;
    for (std::array<double, 3> n : candidates) {
        const double length = std::sqrt(raceLogDot(n.data(), n.data()));
        if (length < 1e-6) continue;
        for (double& c : n) c /= length;
        double reach = 0;
        for (int i = 0; i < 3; ++i)
            reach += half[i] * (std::abs(raceLogDot(A[i], n.data())) + std::abs(raceLogDot(B[i], n.data())));
        least = std::min(least, reach - std::abs(raceLogDot(d, n.data())));
    }
    return least;
}

TEST(RaceLogRun, TheHullOverlapMeasureTellsTouchingInsideAboveAndTurnedHulls) {
    auto boat = [](double x, double y, double z, double heading) {
        RaceLogBoat b;
        b.p[0] = x, b.p[1] = y, b.p[2] = z;
        b.f[0] = std::sin(heading), b.f[1] = std::cos(heading);
        b.r[0] = std::cos(heading), b.r[1] = -std::sin(heading);
        return b;
    };
    const RaceLogBoat origin = boat(0, 0, 0, 0);
    struct Case {
        const char* what;
        RaceLogBoat other;
        double overlap;
    } cases[] = {
        {"side by side, touching", boat(2, 0, 0, 0), 0.0},
        {"side by side, 0.3 m in", boat(1.7, 0, 0, 0), 0.3},
        {"nose to tail, 0.5 m in", boat(0, 3.5, 0, 0), 0.5},
        {"flying 1 m over it", boat(0.5, 0, 1.0, 0), -0.2},
        {"crossing its bow at right angles, 0.3 m in", boat(0, 2.7, 0, 1.5707963), 0.3},
    };
    for (const Case& c : cases) EXPECT_NEAR(raceLogHullOverlap(origin, c.other), c.overlap, 1e-5) << c.what;
}

struct RaceLogRace {
    const char* name;
    const char* options;
};

// Shown by name in test listings (not as the bytes of its pointers).
void PrintTo(const RaceLogRace& race, std::ostream* out) { *out << race.name; }

class RaceLogHulls : public testing::TestWithParam<RaceLogRace> {};

// Races whose sequences differ (frame step, who drives the player's boat),
// each of three laps with the seconds after the player's finish: boats ram
// each other at the start, in the pack and where the finished boats stop.
TEST_P(RaceLogHulls, HullsStayApartThroughAThreeLapRaceAndAfterItsFinish) {
    const RunResult r = runOstrel(std::string("--Races=1 ") + GetParam().options +
                                  " --draw-every=1000 --frames 40000 --trace-state --WindowSize=320x180 --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 4000);
    std::vector<RaceLogBoat> boats;
    double worst = 0;
    std::string worstAt;
    bool finished = false;
    long frames = 0, ghostedFrames = 0;
    double time = 0, finishTime = -1;  // the race's frame time, s
    auto checkFrame = [&] {
        for (size_t i = 0; i < boats.size(); ++i) {
            ghostedFrames += boats[i].ghosted;
            for (size_t j = i + 1; j < boats.size(); ++j) {
                // A ghost passes through other boats by design.
                if (boats[i].ghosted || boats[j].ghosted) continue;
                const double overlap = raceLogHullOverlap(boats[i], boats[j]);
                if (overlap > worst) {
                    worst = overlap;
                    worstAt = boats[i].name + " and " + boats[j].name + " at frame " + std::to_string(frames) +
                              (finished ? " after the finish" : "");
                }
            }
        }
        boats.clear();
    };
    for (const std::string& line : raceLogLines(r.output)) {
        if (line.rfind("race run: PlacedBoat01 checkpoint", 0) == 0 && line.find(", finished") != std::string::npos) {
            finished = true;
            finishTime = time;
        }
        if (line.rfind("state:  ", 0) == 0) {
            RaceLogBoat b;
            double v[3];
            int ghosted = 0;
            std::istringstream in(line.substr(8));
            if (in >> b.name >> b.p[0] >> b.p[1] >> b.p[2] >> v[0] >> v[1] >> v[2] >> b.f[0] >> b.f[1] >> b.f[2] >>
                b.r[0] >> b.r[1] >> b.r[2] >> ghosted) {
                b.ghosted = ghosted != 0;
                boats.push_back(b);
            }
        } else if (line.rfind("state: ", 0) == 0) {
            checkFrame();
            ++frames;
            long frame = 0;
            std::istringstream(line.substr(7)) >> frame >> time;
        }
    }
    checkFrame();
    EXPECT_TRUE(finished) << "the player finishes the race";
    EXPECT_GT(frames, 3000);
    EXPECT_GE(time - finishTime, 3.0) << "three seconds after the finish";
    // Contacts settle within the physics margins.
    EXPECT_LT(worst, 0.2) << worstAt << " (" << ghostedFrames << " boat frames ghosted)";
}

INSTANTIATE_TEST_SUITE_P(RaceLogRun, RaceLogHulls,
                         testing::Values(RaceLogRace{"AiAtFiftyFrames", "--Autopilot=AI --fixed-step=0.02"},
                                         RaceLogRace{"AiAtSixtyFrames", "--Autopilot=AI --fixed-step=0.0166667"},
                                         RaceLogRace{"SteeredPlayerAtFortyFrames",
                                                     "--Autopilot=Input --fixed-step=0.025"}),
                         [](const testing::TestParamInfo<RaceLogRace>& info) { return std::string(info.param.name); });

}  // namespace
