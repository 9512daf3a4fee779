// The game-services node: requests go to the manager only when its rules
// allow them, and every node loaded at the time hears a sign-in or
// sign-out, from post-load to pre-release only.
#include "KyGameServicesEntity.h"
#include "KyParams.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Stands in for the platform: requests that pass the manager's rules are only counted here. No
// request completes by itself, so the test reports the outcome through setSignedIn and
// setSignedOut and can look at the state in between.
class NodeServices final : public KyGameServicesManager {
public:
    static NodeServices* create() { return new NodeServices(); }
    const char* getComponentName() const override { return "NodeServices"; }
    void resetInstance() override { clearInstance(); }
    void startPlatformSignIn() override { ++signIns; }
    void startPlatformSignOut() override { ++signOuts; }
    void unlockPlatformAchievement(const std::string&) override {}
    void showPlatformOverlay() override { ++overlays; }
    int signIns = 0, signOuts = 0, overlays = 0;
};

// A node and what it told a probe.
struct ServicesNodeProbe {
    explicit ServicesNodeProbe(KyGameServicesEntity* node) : node(node) {
        // Each plug is recorded under its own name, so the labels give both what was heard and in
        // which order.
        for (const char* name : {"OnSignIn", "OnSignOut"}) probe->listen(node->getScript(), name, name);
    }
    ~ServicesNodeProbe() {
        // Drops the references held since construction; the raw pointers below are not released
        // anywhere else.
        node->removeRef();
        probe->removeRef();
    }
    std::vector<std::string> heard() const { return probe->labels(); }
    KyGameServicesEntity* node;
    // Initialised before the constructor body runs, which already calls listen on it.
    KyPlugProbe* probe = new KyPlugProbe();
};
}  // namespace

TEST(GameServicesEntity, RequestsFollowTheManagersRulesAndLoadedNodesHearSignInAndOut) {
    KyScopedComponent<NodeServices> services{std::in_place};
    // `services` is declared first and so outlives the three nodes. `idle` deliberately gets no
    // onPostLoad.
    ServicesNodeProbe a(new KyGameServicesEntity()), b(new KyGameServicesEntity()), idle(new KyGameServicesEntity());
    a.node->onPostLoad();
    b.node->onPostLoad();
    KyScriptComponent& script = *a.node->getScript();

    script.fire("ShowAchievements");
    EXPECT_EQ(services->overlays, 0) << "signed out";
    EXPECT_FALSE(script.fire("IsSignedIn").boolValue);
    script.fire("SignIn");
    script.fire("SignIn");
    EXPECT_EQ(services->signIns, 1) << "one sign-in at a time";
    // One report to the manager reaches both loaded nodes, although only `a` asked to sign in.
    services->setSignedIn("0110000100000001", "Ann");
    EXPECT_EQ(a.heard(), (std::vector<std::string>{"OnSignIn"}));
    EXPECT_EQ(b.heard(), (std::vector<std::string>{"OnSignIn"}));
    EXPECT_TRUE(idle.heard().empty()) << "never loaded";
    EXPECT_TRUE(script.fire("IsSignedIn").boolValue);
    script.fire("SignIn");
    EXPECT_EQ(services->signIns, 1) << "already signed in";
    // The refused request does not repeat OnSignIn for the node that made it either.
    EXPECT_EQ(a.heard().size(), 1u);
    script.fire("ShowAchievements");
    EXPECT_EQ(services->overlays, 1);
    EXPECT_TRUE(script.fire("IsRealTimeMultiplayerAllowed").boolValue);
    EXPECT_FALSE(script.fire("CanShowGamerCard").boolValue);

    // Ends b's listening while its probe stays connected, so a later OnSignOut from b would still
    // be recorded.
    b.node->onPreRelease();
    script.fire("SignOut");
    EXPECT_EQ(services->signOuts, 1);
    // Counting the request changes no state; the nodes hear of the sign-out only through this
    // report.
    services->setSignedOut();
    EXPECT_EQ(a.heard(), (std::vector<std::string>{"OnSignIn", "OnSignOut"}));
    EXPECT_EQ(b.heard(), (std::vector<std::string>{"OnSignIn"})) << "released before the sign-out";
}
