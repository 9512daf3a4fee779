// The sample race's physical props in the program: racing boats break the
// crates on the line, knock the figure over and shatter the lanterns on the
// line, each break logged with the boat that did it.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

TEST(PropsRun, BoatsBreakTheCratesOnTheLineAndKnockTheFigureOver) {
    const RunResult r = runOstrel("--Races=1 --Laps=1 --Autopilot=AI --fixed-step=0.0333333 --draw-every=1000 "
                                  "--WindowSize=320x180 --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::regex crate(R"(prop LineCrate[0-9]: OnBreak \((OpponentBoat|PlacedBoat)[0-9]+\))");
    EXPECT_TRUE(std::regex_search(r.output, crate)) << r.output;
    const std::regex figure(R"(prop Figure[0-9]: OnBreak \((OpponentBoat|PlacedBoat)[0-9]+\))");
    EXPECT_TRUE(std::regex_search(r.output, figure)) << r.output;
    EXPECT_EQ(r.output.find("prop JettyCrate"), std::string::npos) << "nothing reaches the jetty's deck";
    const std::regex lantern(R"(lantern Lantern[46]: broken \((OpponentBoat|PlacedBoat)[0-9]+\))");
    EXPECT_TRUE(std::regex_search(r.output, lantern)) << r.output;
    EXPECT_EQ(r.output.find("lantern Lantern2:"), std::string::npos) << "the lantern deep in the bay floats on";
}
