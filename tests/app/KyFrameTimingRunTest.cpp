// The timing lines of --timing (read by the race benchmarks): the first
// drawn frame comes before the first race frame, and a run that races logs
// how many race passes it drew in how long. With a frame drawn only every
// tenth pass the drawn count follows.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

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
