// The timing lines of --timing (read by the race benchmarks): the first
// drawn frame comes before the first race frame, and a run that races logs
// how many race passes it drew in how long. With a frame drawn only every
// tenth pass the drawn count follows. A career event also times its finish.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
double after(const std::string& text, const std::string& prefix) {
    const size_t at = text.find(prefix);
    return at == std::string::npos ? -1.0 : std::strtod(text.c_str() + at + prefix.size(), nullptr);
}
}  // namespace

TEST(FrameTimingRun, LogsFirstFrameFirstRaceFrameAndRacePasses) {
    const RunResult r = runOstrel("--timing --frames 40 --draw-every=10 --fixed-step=0.0333333 --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& o = r.output;
    const double first = after(o, "timing: first frame drawn at ");
    const double race = after(o, "timing: first race frame drawn at ");
    ASSERT_GT(first, 0.0) << o;
    ASSERT_GT(race, first) << o;
    EXPECT_LT(o.find("timing: first frame drawn"), o.find("game mode: Action\n")) << o;
    const size_t passes = o.find(" race passes (");
    ASSERT_NE(passes, std::string::npos) << o;
    const size_t line = o.rfind("timing: ", passes);
    const double passCount = std::strtod(o.c_str() + line + 8, nullptr);
    const double drawn = std::strtod(o.c_str() + passes + 14, nullptr);
    EXPECT_GT(passCount, 20.0) << o;
    EXPECT_LE(passCount, 40.0) << o;
    // One pass in ten draws (the race's first drawn frame is not counted).
    EXPECT_NEAR(drawn, passCount / 10.0, 2.0) << o;
}

TEST(FrameTimingRun, WithoutTheOptionNoTimingLines) {
    const RunResult r = runOstrel("--frames 3 --RootPath=" + std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("timing:"), std::string::npos) << r.output;
}

// A career event's podium: the finish's timings come once the podium's
// camera has drawn and the results are in the log, both after the finish,
// the podium's first frame within the passes until the next drawn one.
// Racing begins after the lights and ends at the first finish, once each:
// the passes between the two lines are the racing passes counted.
TEST(FrameTimingRun, TheFinishIsTimedToThePodiumsFirstFrameAndTheResultsLine) {
    const RunResult r = runOstrel("--timing --Event=E1 --Races=1 --Autopilot=Input --fixed-step=0.0666667 "
                                  "--draw-every=15 --GraphicsLevel=Low --frames 3000 --WindowSize=320x180 --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& o = r.output;
    const size_t line = o.find("timing: from the player's finish ");
    ASSERT_NE(line, std::string::npos) << o;
    EXPECT_EQ(o.find("timing: from the player's finish ", line + 1), std::string::npos) << "once a race";
    EXPECT_GT(line, o.find("race run: the race is over")) << o;
    double podium = -1, results = -1;
    ASSERT_EQ(std::sscanf(o.c_str() + line, "timing: from the player's finish %lf ms to the podium's first frame, %lf ms",
                          &podium, &results),
              2)
        << o;
    EXPECT_GE(podium, 0.0);
    EXPECT_GE(results, 0.0);

    const size_t begins = o.find("timing: racing begins after pass "), ends = o.find("timing: racing ends after pass ");
    ASSERT_NE(begins, std::string::npos) << o;
    ASSERT_NE(ends, std::string::npos) << o;
    EXPECT_LT(begins, ends);
    EXPECT_EQ(o.find("timing: racing begins", begins + 1), std::string::npos) << "once a race";
    EXPECT_LE(ends, line) << "by the player's finish";
    long from = -1, to = -1, counted = -1;
    ASSERT_EQ(std::sscanf(o.c_str() + begins, "timing: racing begins after pass %ld", &from), 1);
    ASSERT_EQ(std::sscanf(o.c_str() + ends, "timing: racing ends after pass %ld", &to), 1);
    const size_t racing = o.find(" racing passes in ");
    ASSERT_NE(racing, std::string::npos) << o;
    ASSERT_EQ(std::sscanf(o.c_str() + o.rfind("timing: ", racing), "timing: %ld racing passes", &counted), 1);
    EXPECT_GT(to, from);
    EXPECT_EQ(counted, to - from) << o;
}
