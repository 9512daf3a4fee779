// The sample race carries its podium scene and its intro ghost through the
// package: the podium's three game boats by place, its banner and its siren
// with its blink pattern, started by the generic event "PlayerFinished"; and
// the intro's ghost, built at load from the generated recording (the
// process's first ghost, "GhostActor0"), four seconds long.
#include "KyCinematic.h"
#include "KyCinematicEntity.h"
#include "KyCinematicGhostActor.h"
#include "KyCinematicPaintedPropActor.h"
#include "KyCinematicPodiumBoat.h"
#include "KyCinematicSirenActor.h"
#include "KyGameApp.h"
#include "KyGenericEventEntity.h"
#include "KyGhostBoatEntity.h"
#include "KyProject.h"
#include "KyProjectManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {
// Gives the cinematic of the entity called `name` under `root`, or null when there is no such
// entity or it is of another kind. The isA check has to come before the static_cast, which checks
// nothing itself.
const KyCinematic* podiumPackCinematic(KyEntity* root, const char* name) {
    KyEntity* found = root->findChild(name);
    if (!found || !found->isA<KyCinematicEntity>()) return nullptr;
    return static_cast<KyCinematicEntity*>(found)->getCinematic();
}
}  // namespace

// Loads the level once and inspects both cinematics as they stand after loading, without ticking a
// frame. ASSERT guards what later lines dereference, cast or index; EXPECT lets the remaining
// checks still report.
TEST(PodiumPack, TheSampleRaceCarriesItsPodiumAndItsIntroGhost) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = std::string(KY_BINARY_DIR) + "/content";
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyProjectManager* projects = KyProjectManager::instance();
    ASSERT_NE(projects, nullptr);
    KyProject* level = projects->load("Games/Sample_Race");
    ASSERT_NE(level, nullptr);
    KyEntity* root = level->getRootEntity();
    ASSERT_NE(root, nullptr);

    const KyCinematic* podium = podiumPackCinematic(root, "Podium");
    ASSERT_NE(podium, nullptr);
    int places = 0;
    // The checks in the loop run only for layers that exist, so these flags are what makes a
    // missing banner or siren fail.
    bool banner = false, siren = false;
    for (KyTimelineLayer* layer : podium->getLayers()) {
        if (layer->isA<KyCinematicPodiumBoat>()) {
            const auto* boat = static_cast<KyCinematicPodiumBoat*>(layer);
            // One bit per place, whatever the order of the layers: places 1, 2 and 3 give 2 | 4 |
            // 8 = 0b1110. A missing place leaves its bit clear, and a place 0 or 4 sets one
            // outside the expected mask.
            places |= 1 << boat->place;
            EXPECT_EQ(boat->getName(), "Place" + std::to_string(boat->place));
            EXPECT_EQ(boat->getBoat(), nullptr);  // made only while it plays
        } else if (layer->isA<KyCinematicPaintedPropActor>()) {
            banner = true;
            EXPECT_EQ(static_cast<KyCinematicPaintedPropActor*>(layer)->decalNumber, 1);
        } else if (layer->isA<KyCinematicSirenActor>()) {
            siren = true;
            EXPECT_FLOAT_EQ(static_cast<KyCinematicSirenActor*>(layer)->getSiren().getPeriod(), 1.0f);
        }
    }
    EXPECT_EQ(places, 0b1110);
    EXPECT_TRUE(banner);
    EXPECT_TRUE(siren);
    KyEntity* start = root->findChild("PodiumStart");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->isA<KyGenericEventEntity>());
    EXPECT_EQ(static_cast<KyGenericEventEntity*>(start)->getEventName(), "PlayerFinished");

    const KyCinematic* intro = podiumPackCinematic(root, "IntroGhost");
    ASSERT_NE(intro, nullptr);
    // Exactly one layer, which also makes the [0] below valid.
    ASSERT_EQ(intro->getLayers().size(), 1u);
    ASSERT_TRUE(intro->getLayers()[0]->isA<KyCinematicGhostActor>());
    const auto* ghost = static_cast<KyCinematicGhostActor*>(intro->getLayers()[0]);
    ASSERT_NE(ghost->getGhost(), nullptr) << "the recording is in the package";
    EXPECT_EQ(ghost->getGhost()->getName(), "GhostActor0");
    EXPECT_FLOAT_EQ(ghost->getGhost()->getDuration(), 4.0f);
    // Both ends count: 41 frames leave 40 gaps over the 4 s, 0.1 s each if evenly spaced.
    EXPECT_EQ(ghost->getGhost()->getFrames().size(), 41u);
    EXPECT_FLOAT_EQ(ghost->playbackStartTime, 0.5f);
    // Undoes the start in reverse: level, components, then SDL. The podium, intro and ghost
    // pointers were reached through the level and are not used past here.
    projects->unload(level);
    releaseSystemComponents();
    SDL_Quit();
}
