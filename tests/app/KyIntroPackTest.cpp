// The pack tool carries the sample race's intro cinematic into the package:
// the started game builds the level from it and finds the cinematic entity
// with its timeline loaded through the timeline factory (the gantry's
// layer, then the camera on a four-key basis-spline path looking at it).
#include "KyCinematic.h"
#include "KyCinematicCameraActor.h"
#include "KyCinematicEntity.h"
#include "KyGameApp.h"
#include "KyProject.h"
#include "KyProjectManager.h"
#include "KyTimelineFactory.h"
#include "KyTimelinePositionTrack.h"
#include "KyTimelineTrack.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(IntroPack, TheSampleRaceCarriesItsIntroCinematic) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = std::string(KY_BINARY_DIR) + "/content";
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    ASSERT_NE(KyTimelineFactory::instance(), nullptr);
    EXPECT_STREQ(KyTimelineFactory::instance()->getLayerDisplayName("KyCinematicCameraActor"), "Camera");

    KyProjectManager* projects = KyProjectManager::instance();
    ASSERT_NE(projects, nullptr);
    KyProject* level = projects->load("Games/Sample_Race");
    ASSERT_NE(level, nullptr);
    KyEntity* root = level->getRootEntity();
    ASSERT_NE(root, nullptr);
    KyEntity* found = root->findChild("Intro");
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->isA<KyCinematicEntity>());
    const auto* intro = static_cast<KyCinematicEntity*>(found);
    EXPECT_TRUE(intro->fadeIn);
    EXPECT_TRUE(intro->fadeOut);
    const KyCinematic* cinematic = intro->getCinematic();
    EXPECT_FLOAT_EQ(cinematic->getTotalTime(), 3.0f);
    ASSERT_EQ(cinematic->getLayers().size(), 2u);
    EXPECT_EQ(cinematic->getLayers()[0]->getName(), "Gantry");
    const KyTimelineLayer* camera = cinematic->getLayers()[1];
    ASSERT_TRUE(camera->isA<KyCinematicCameraActor>());
    ASSERT_EQ(camera->getTracks().size(), 2u);
    ASSERT_TRUE(camera->getTracks()[0]->isA<KyTimelinePositionTrack>());
    const auto* path = static_cast<const KyTimelinePositionTrack*>(camera->getTracks()[0]);
    EXPECT_EQ(path->curveType, KyTimelinePositionTrack::kBasisSpline);
    EXPECT_EQ(path->getKeyCount(), 4);
    EXPECT_FALSE(cinematic->isPlaying());  // loading alone never plays it
    projects->unload(level);
    releaseSystemComponents();
    SDL_Quit();
}
