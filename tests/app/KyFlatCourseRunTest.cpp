// The flat course in the started program, from the content package: its
// start-up script sets the default lights and turns the lamp on, the hull
// and the water are shown in the 3D draw manager, the water renderer builds
// the water for the course's fixed camera, and a view of it through the manager
// draws in the real frame loop; shut-down leaves no light behind.
#include "Ky3dDrawManager.h"
#include "KyCamera.h"
#include "KyGameApp.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyLightManager.h"
#include "KyTickManager.h"
#include "KyWater.h"
#include "KyWaterRenderer.h"
#include "KyWaterSurface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

TEST(FlatCourseRun, ScriptLightsTheCourseAndTheHullIsDrawnInTheFrameLoop) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = std::string(KY_BINARY_DIR) + "/content";
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyLightManager* lights = KyLightManager::instance();
    Ky3dDrawManager* draw = Ky3dDrawManager::instance();
    ASSERT_NE(lights, nullptr);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(lights->ambientLight.color.toWord(), KyColor(70, 80, 100, 255).toWord());
    EXPECT_EQ(lights->directionalLight.frontColor.toWord(), KyColor(255, 240, 210, 255).toWord());
    EXPECT_EQ(lights->getTree().getLeafCount(), 1) << "the lamp is on";
    EXPECT_EQ(draw->getComponentCount(), 7)
        << "the hull, the deck, the canopy, the water and the prop sample's base, crate and buoy are shown";
    KyWater* water = KyWater::instance();
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(water->getSurfaces().size(), 1u) << "the course's water surface";
    EXPECT_EQ(water->getSurfaces()[0]->sizeX, 1024);

    KyCamera camera;
    camera.setProjection(1.0f, 16.0f / 9.0f, 0.1f, 1000.0f);
    camera.setViewMatrix(KyVector3(0, -30, 3), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(tickGame());
        KyGfxSort* sort = KyGfxSort::instance();
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        draw->draw(KyGfxDrawParams(camera));
        EXPECT_EQ(draw->getDrawPassed(), 4u) << "the hull, the deck, the canopy and the water (the props are behind)";
        EXPECT_EQ(lights->getList(lights->getSubmitBuffer(), 0, 0).size(), 1) << "the lamp is in view";
        drawGame();
        // The course's fixed camera looks at the water: the renderer built it.
        EXPECT_EQ(water->getWaterRenderer()->getLastFrameCounts().surfaces, 1);
        EXPECT_FALSE(water->getWaterRenderer()->getDrawSet().draws[0].empty());
    }
    releaseSystemComponents();
    EXPECT_EQ(KyLightManager::instance(), nullptr);
    SDL_Quit();
}
