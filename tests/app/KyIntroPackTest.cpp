// The pack tool carries the sample race's intro cinematic into the package:
// the started game builds the level from it and finds the cinematic entity
// with its timeline loaded through the timeline factory (the gantry's
// layer, then the camera on a four-key basis-spline path looking at it,
// then the flag with its two blended clips, its glow, the horn, the burst,
// the ring on the water and the buoy the cinematic lifts).
#include "KyCinematic.h"
#include "KyAnimationControl.h"
#include "KyCinematicAnimationTrack.h"
#include "KyCinematicCameraActor.h"
#include "KyCinematicEntity.h"
#include "KyCinematicSkinnedPropActor.h"
#include "KyGameApp.h"
#include "KyProject.h"
#include "KyProjectManager.h"
#include "KyTimelineFactory.h"
#include "KyTimelinePositionTrack.h"
#include "KyTimelineTrack.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>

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
    const char* layers[][2] = {{"Gantry", "KyTimelineTransformLayer"}, {"Camera", "KyCinematicCameraActor"},
                               {"Flag", "KyCinematicSkinnedPropActor"}, {"FlagGlow", "KyCinematicCoronaActor"},
                               {"Horn", "KyCinematicSfxActor"},          {"Burst", "KyCinematicPfxActor"},
                               {"Ring", "KyCinematicPointWaveActor"},    {"Buoy", "KyCinematicEntityActor"}};
    ASSERT_EQ(cinematic->getLayers().size(), std::size(layers));
    for (size_t i = 0; i < std::size(layers); ++i) {
        EXPECT_EQ(cinematic->getLayers()[i]->getName(), layers[i][0]);
        EXPECT_STREQ(cinematic->getLayers()[i]->getTypeRecord()->className, layers[i][1]) << layers[i][0];
    }
    const auto* flag = static_cast<const KyCinematicSkinnedPropActor*>(cinematic->getLayers()[2]);
    ASSERT_NE(flag->getSkeleton(), nullptr) << "the flag's model and skeleton loaded";
    ASSERT_EQ(flag->getTracks().size(), 3u);
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(flag->getTracks()[i]->isA<KyCinematicAnimationTrack>());
        const auto* clip = static_cast<const KyCinematicAnimationTrack*>(flag->getTracks()[i]);
        ASSERT_NE(clip->getControl(), nullptr);
        EXPECT_NE(clip->getControl()->animation, nullptr) << "clip " << i << " loaded";
    }
    EXPECT_NE(flag->getRigidBody().getBody(), nullptr) << "the banner's box";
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
