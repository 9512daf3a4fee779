// What a slalom buoy queues when it is drawn, on the recording null device:
// dark, only its model; lit, its glow too, and its label placed at the
// buoy's point on the screen, fully opaque from beyond the fade distance;
// dark again once passed.
#include "KyCamera.h"
#include "KyDynamics.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyScopedComponent.h"
#include "KySlalomGateEntity.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

// Loads one gate from JSON and draws it in three states: dark, lit and dark again. setActive picks
// the state, draw applies it, and the results are read back from the corona's wasDrawn(0) and from
// the label placement. The device, sort, viewports and dynamics are scoped instances declared
// ahead of the gate, so they are destroyed after it.
TEST(SlalomGateDraw, OnlyALitGateQueuesItsGlowAndPlacesItsLabelAtItsScreenPoint) {
    KyScopedComponent<KyNullGfx> gfx(std::in_place);
    ASSERT_TRUE(gfx->init(nullptr));
    KyScopedComponent<KyGfxSort> sort(std::in_place);
    ASSERT_TRUE(sort->init(false));
    KyScopedComponent<KyViewportManager> viewports(std::in_place);
    ASSERT_TRUE(viewports->init());
    viewports->setViewportCount(1);
    KyScopedComponent<KyDynamics> dynamics(std::in_place);
    ASSERT_TRUE(dynamics->init(false, 6, 1.0f / 90.0f));
    KyCamera camera;
    camera.setProjection(0.9f, 1.0f, 0.1f, 200.0f);
    // The eye is level at (0, -30, 1) and the gate keeps its default place. The "AR Offset" of 1
    // in Z lifts the label to the eye's height, so both of its screen coordinates come out near 0.
    camera.setViewMatrix(KyVector3(0, -30, 1), KyVector3(0, 0, 1), KyVector3(0, 0, 1));
    viewports->setCamera(0, camera);

    KyJsonContainer doc;
    KyJsonReader reader;
    ASSERT_TRUE(reader.loadFromString(doc, R"({"Properties": {"Corona Offset Model": {"X": 0, "Y": 0, "Z": 3},
        "AR Near Draw Dist": 10, "AR Near Fade Dist": 10, "AR Offset": {"X": 0, "Y": 0, "Z": 1}},
        "Components": {"KyRigidBodyComponent": {"Properties": {"Collision Type": "sphere"}}}})"));
    const KyFastContainerData data(doc);
    KySlalomGateEntity gate;
    gate.setName("Gate");
    gate.load(data.getRoot());
    gate.finishLoad(nullptr, 0x811c9dc5u);
    gate.postLoad();
    EXPECT_TRUE(gate.glow.corona.cheap) << "no occlusion rays for buoys";
    const KyGfxDrawParams params(camera);
    sort->setViewport(0);

    gate.draw(params);
    EXPECT_FALSE(gate.glow.corona.wasDrawn(0)) << "a dark gate does not glow";
    EXPECT_FALSE(gate.getLabelPlacement().drawn);

    gate.setActive(true);
    gate.draw(params);
    EXPECT_TRUE(gate.glow.corona.wasDrawn(0));
    const KySlalomGateEntity::LabelPlacement& label = gate.getLabelPlacement();
    EXPECT_TRUE(label.drawn);
    // Near 10 plus fade 10 gives full opacity from 20 m on.
    EXPECT_FLOAT_EQ(label.alpha, 1.0f) << "30 m away, beyond near + fade";
    EXPECT_NEAR(label.x, 0.0f, 0.5f) << "straight ahead: the screen's centre";
    EXPECT_NEAR(label.y, 0.0f, 0.5f) << "the label's anchor at the eye's height";
    // A step of zero seconds already gives full visibility, so no time has to pass first.
    gate.tickDecision(0.0f);
    EXPECT_EQ(gate.glow.corona.getVisibility(0), 1.0f);

    gate.setActive(false);
    gate.tickDecision(0.0f);
    gate.draw(params);
    EXPECT_FALSE(gate.glow.corona.wasDrawn(0)) << "dark again once passed";
    EXPECT_FALSE(gate.getLabelPlacement().drawn);
    // The gate lives on the stack, so it is released by hand, while the sort still exists.
    gate.preRelease();
    sort->flush();
}
