// The wiring step: once every built subsystem is up, the only empty hooks
// are those whose installer is not built yet, and a headless run names no
// other hook as called before it was installed.
#include "KyGameApp.h"
#include "KyHook.h"
#include "KyProgramRun.h"
#include "KyWiring.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
const std::string kWiringContent = std::string(KY_BINARY_DIR) + "/content";
const std::string kEmptyCall = " called before it was installed";

bool allowedEmpty(const std::string& name) {
    const auto& allowed = unbuiltHookInstallers();
    return std::find(allowed.begin(), allowed.end(), name) != allowed.end();
}
}  // namespace

TEST(Wiring, EveryBuiltSubsystemLeavesNoHookEmpty) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = kWiringContent;
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));

    std::vector<std::string> unexpected;
    std::set<std::string> emptyNames, allNames;
    for (const KyHookBase::Entry& e : KyHookBase::list()) {
        allNames.insert(e.name);
        if (e.installed) continue;
        emptyNames.insert(e.name);
        if (!allowedEmpty(e.name)) unexpected.push_back(e.name);
    }
    releaseSystemComponents();
    SDL_Quit();

    EXPECT_TRUE(unexpected.empty()) << "hooks left empty by start-up: " << ::testing::PrintToString(unexpected);
    // An allow-listed hook that is filled means its installer now exists:
    // take it off the list so the check keeps guarding it. (A hook whose only
    // callers are not linked into the program is not listed at all.)
    for (const std::string& name : unbuiltHookInstallers())
        EXPECT_TRUE(!allNames.count(name) || emptyNames.count(name)) << name << " is installed now; take it off the list";
}

TEST(Wiring, HeadlessRunCallsNoHookBeforeItsInstaller) {
    const RunResult r = runOstrel("--frames 30 --RootPath=" + kWiringContent);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream in(r.output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("hook ", 0) != 0 || line.find(kEmptyCall) == std::string::npos) continue;
        const std::string name = line.substr(5, line.size() - 5 - kEmptyCall.size());
        EXPECT_TRUE(allowedEmpty(name)) << line;
    }
}
