// Physics debug drawing: switches, the mode, and lines only while drawing.
#include "KyDynamicsDebugDrawer.h"
#include "KyDynamicsTestWorld.h"

#include <gtest/gtest.h>

namespace {
class RecordingLines final : public KyDynamicsLineSink {
public:
    void drawLine(const KyVector3&, const KyVector3&, const KyColor&) override { ++lines; }
    int lines = 0;
};
}  // namespace

TEST(KyDynamicsDebugDrawer, SwitchesMakeTheModeAndLinesOnlyWhileDrawing) {
    KyDynamicsFixture fixture;
    KyTestBodies bodies(*fixture.dynamics);
    bodies.box(btVector3(1, 1, 1), btVector3(0, 0, 0), 0.0f, 1);
    KyDynamicsDebugDrawer drawer;
    RecordingLines sink;
    drawer.setLineSink(&sink);
    int waits = 0;
    auto wait = [](void* count) { ++*static_cast<int*>(count); };

    drawer.updateDebugMode();
    drawer.drawWorld(*fixture.dynamics->getDynamicsWorld(), wait, &waits);
    EXPECT_EQ(waits, 0);  // no switch: returns at once

    ASSERT_TRUE(drawer.setSwitch("KyDynamics/NoDeactivation", true));
    EXPECT_FALSE(drawer.setSwitch("KyDynamics/Nothing", true));
    EXPECT_EQ(drawer.getDebugMode(), 0);  // only updateDebugMode changes the mode
    drawer.updateDebugMode();
    EXPECT_EQ(drawer.getDebugMode(), 16);
    drawer.drawWorld(*fixture.dynamics->getDynamicsWorld(), wait, &waits);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(sink.lines, 0);  // that bit draws nothing

    drawer.setSwitch("KyDynamics/DrawAabb", true);
    drawer.updateDebugMode();
    drawer.drawWorld(*fixture.dynamics->getDynamicsWorld(), wait, &waits);
    EXPECT_EQ(sink.lines, 12);  // one box outline
    // Outside the handler nothing reaches the sink.
    drawer.drawLine(btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(1, 1, 1));
    drawer.drawContactPoint(btVector3(0, 0, 0), btVector3(0, 0, 1), 1, 1, btVector3(1, 1, 1));
    EXPECT_EQ(sink.lines, 12);
}

namespace {
class CountingPasses final : public KyDynamicsLineSink {
public:
    void drawLine(const KyVector3&, const KyVector3&, const KyColor&) override { ++lines; }
    void beginLines() override {
        ++passes;
        lines = 0;
    }
    int lines = 0, passes = 0;
};
}  // namespace

// The service's own drawer: the world draws through it, switches apply in
// the sync phase only while time runs, and the handler starts a pass of the
// sink every frame, drawing only with a switch on.
TEST(KyDynamicsDebugDrawer, TheServiceOwnsTheDrawerAndTakesItsSwitchesWhileTimeRuns) {
    KyDynamicsFixture fixture;
    KyDynamics& dynamics = *fixture.dynamics;
    KyTestBodies bodies(dynamics);
    bodies.box(btVector3(1, 1, 1), btVector3(0, 0, 0), 0.0f, 1);
    KyDynamicsDebugDrawer* drawer = dynamics.getDebugDrawer();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(dynamics.getDynamicsWorld()->getDebugDrawer(), drawer);
    CountingPasses sink;
    drawer->setLineSink(&sink);

    dynamics.drawDebug();
    EXPECT_EQ(sink.passes, 1);
    EXPECT_EQ(sink.lines, 0);

    drawer->setSwitch("KyDynamics/DrawAabb", true);
    dynamics.onSync(0.0f);  // paused: the switch waits
    EXPECT_EQ(drawer->getDebugMode(), 0);
    dynamics.drawDebug();
    EXPECT_EQ(sink.lines, 0);
    dynamics.onKick(1.0f / 60.0f);
    dynamics.onSync(1.0f / 60.0f);
    EXPECT_EQ(drawer->getDebugMode(), btIDebugDraw::DBG_DrawAabb);
    dynamics.drawDebug();
    EXPECT_EQ(sink.passes, 3);
    EXPECT_EQ(sink.lines, 12);

    drawer->setSwitch("KyDynamics/DrawAabb", false);
    dynamics.onSync(1.0f / 60.0f);
    dynamics.drawDebug();
    EXPECT_EQ(sink.lines, 0);  // a new pass forgets the last one's lines
    drawer->setLineSink(nullptr);
}
