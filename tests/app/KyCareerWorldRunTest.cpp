// A career event's race on the dressed sample track, headless: every kind of
// world entity the track carries is there when the lights go green and is
// seen at work by the results (crates broken, barrels bobbing, lanterns
// shattered, birds and cars on the move, bolts thrown, overlays started).
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <string>

namespace {
// "world at the start: crates 5, standing 5" -> [start][crates] = {5, 5}.
using Census = std::map<std::string, std::map<std::string, std::vector<double>>>;

Census readCensus(const std::string& log) {
    Census census;
    const std::regex line(R"(world at the (start|finish): ([A-Za-z ]+?) ([0-9]+)((?:, [a-z]+ [0-9.]+(?: m)?)*)\n)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        std::vector<double>& values = census[(*it)[1]][(*it)[2]];
        values.push_back(std::stod((*it)[3]));
        const std::string rest = (*it)[4];
        const std::regex value(R"(, [a-z]+ ([0-9.]+))");
        for (std::sregex_iterator v(rest.begin(), rest.end(), value), vend; v != vend; ++v)
            values.push_back(std::stod((*v)[1]));
    }
    return census;
}
}  // namespace

TEST(CareerWorldRun, EveryKindOfWorldEntityIsAliveInACareerRace) {
    // Drawn now and then: the overlays start as their viewport draws them.
    const RunResult r = runOstrel("--Event=E1 --Races=1 --Autopilot=Input --fixed-step=0.0666667 --draw-every=30 "
                                  "--GraphicsLevel=Low --frames 3000 --WindowSize=320x180 --trace-world --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_NE(r.output.find("career: the player races"), std::string::npos) << "not a career event:\n" << r.output;
    ASSERT_NE(r.output.find("action: Games/Sample_Race KyRaceGame, 4 racers"), std::string::npos) << r.output;
    Census census = readCensus(r.output);
    ASSERT_EQ(census["start"].size(), 10u) << r.output;
    ASSERT_EQ(census["finish"].size(), 10u) << r.output;

    // Per kind: what the start must show (all of them in play) and what the
    // finish must show (at work), given {count, measures...}.
    using Check = std::function<bool(const std::vector<double>&)>;
    const auto all = [](const std::vector<double>& v) { return v.size() >= 2 && v[0] > 0 && v[1] == v[0]; };
    const auto some = [](size_t i) {
        return [i](const std::vector<double>& v) { return v.size() > i && v[0] > 0 && v[i] > 0; };
    };
    const auto fewer = [](const std::vector<double>& v) { return v.size() >= 2 && v[0] > 0 && v[1] < v[0]; };
    struct Case {
        const char* kind;
        Check atStart, atFinish;
    };
    const Case cases[] = {
        {"crates", all, fewer},                        // boats break the ones on the line
        {"barrels", all, [](const std::vector<double>& v) { return v.size() == 3 && v[1] == v[0] && v[2] > 0.1; }},
        {"lanterns", all, fewer},                      // the two on the racing line shatter
        {"current", all, all},
        {"whirlpools", all, all},
        {"ramps", all, all},
        {"flocks", some(1), some(2)},                  // birds, then birds that flew
        {"traffic", some(1), some(2)},                 // cars, then cars that drove
        {"lightning", some(1), some(1)},               // bolts at the lights, then at the line
        {"AR overlays", some(0), all},                 // the label when near, the arrow by its trigger
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(census["start"].count(c.kind) && census["finish"].count(c.kind)) << r.output;
        const std::vector<double>& start = census["start"][c.kind];
        const std::vector<double>& finish = census["finish"][c.kind];
        EXPECT_TRUE(c.atStart(start)) << r.output;
        EXPECT_TRUE(c.atFinish(finish)) << r.output;
        EXPECT_EQ(start[0], finish[0]) << "the same entities at the finish";
    }
    // Bolts keep coming after the start: racers crossing the line throw them.
    EXPECT_GT(census["finish"]["lightning"][1], census["start"]["lightning"][1]) << r.output;
}
