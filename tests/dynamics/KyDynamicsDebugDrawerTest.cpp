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
