/*
 * Sets the hooks that the ragdoll, boat camera and driver code call, and puts one followed boat's
 * camera on viewport 0. The followed boat, the registration flag and the cached field of view are
 * shared by these functions. follow() remembers the boat and, when first needed, registers the
 * tick handler that passes its camera on; uninstall() takes back both the handler and the hooks.
 */
#include "KyAppBoatView.h"

#include "KyAssetFactory.h"
#include "KyBoatCamera.h"
#include "KyBoatEntity.h"
#include "KyDataUtil.h"
#include "KyDriverEntity.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyBoatManager.h"
#include "KyJsonContainer.h"
#include "KyRagdoll.h"
#include "KyRagdollIF.h"
#include "KyTickManager.h"
#include "KyViewportManager.h"

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

KyAppBoatView g_view;
KyBoatEntity* g_followed = nullptr;
bool g_registered = false;
float g_verticalFov = -1.0f;  // radians; < 0 until read

// "Camera"/"VerticalFOV" of the constants (degrees), 60 without it.
float verticalFov() {
    // Read once and kept in radians, so the default 60 becomes about 1.047; install() sets it
    // negative again to force a new read.
    if (g_verticalFov < 0.0f) {
        float degrees = 60.0f;
        KyJsonContainer constants;
        if (KyAssetFactory::readDatabase("ConstantDB", constants))
            KyDataUtil::getValue(constants["Camera"]["VerticalFOV"], degrees);
        g_verticalFov = degrees * kDegToRad;
    }
    return g_verticalFov;
}

void boatProjection(const void*, float& fovV, float& aspect) {
    fovV = verticalFov();
    float display = KyGameUtil::getDisplayAspectRatio();
    // Written as a negated test so that NaN falls back to 16:9 as well.
    if (!(display > 0.0f)) display = 16.0f / 9.0f;
    aspect = display;
    if (const KyViewportManager* viewports = KyViewportManager::instance()) {
        const KyRect& r = viewports->getViewport(0).rect;
        // A viewport of width 1 and height 0.5 on a 16:9 display gets an aspect of about 3.56; an
        // empty rectangle keeps the display's.
        if (r.width > 0.0f && r.height > 0.0f) aspect = display * r.width / r.height;
    }
}

bool cinematicCameraActive() {
    const KyBoatManager* boats = KyBoatManager::instance();
    return boats && boats->isCinematicCameraPlaying();
}

bool tutorialEvent() { return KyGameConfig::current().gameType == "Tutorial"; }
}  // namespace

void KyAppBoatView::install() {
    KyRagdollIF::factory() = &KyRagdoll::make;
    KyBoatCamera::hooks().projection = &boatProjection;
    KyDriverEntity::hooks().cinematicCameraActive = &cinematicCameraActive;
    KyDriverEntity::hooks().tutorialEvent = &tutorialEvent;
    g_verticalFov = -1.0f;
}

void KyAppBoatView::uninstall() {
    if (g_registered)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(&g_view);
    g_registered = false;
    g_followed = nullptr;
    KyRagdollIF::factory() = nullptr;
    KyBoatCamera::hooks().projection = nullptr;
    KyDriverEntity::hooks().cinematicCameraActive = nullptr;
    KyDriverEntity::hooks().tutorialEvent = nullptr;
}

void KyAppBoatView::follow(KyBoatEntity* boat) {
    // The first boat stays until it is unfollowed. No reference is taken here, so a boat must be
    // unfollowed before it is destroyed.
    if (g_followed) return;
    g_followed = boat;
    if (!g_registered)
        if (KyTickManager* ticks = KyTickManager::instance()) {
            ticks->registerHandler(&g_view, &KyAppBoatView::tickViewports, KyTickPhase::Viewports);
            g_registered = true;
        }
}

void KyAppBoatView::unfollow(KyBoatEntity* boat) {
    // The comparison keeps a boat that was turned away by follow() from dropping the one being
    // shown.
    if (g_followed == boat) g_followed = nullptr;
}

KyBoatEntity* KyAppBoatView::getFollowed() { return g_followed; }

void KyAppBoatView::tickViewports(float) {
    // With a boat manager, it gives each viewport its boat's camera.
    if (!g_followed || KyBoatManager::instance()) return;
    if (KyViewportManager* viewports = KyViewportManager::instance())
        if (viewports->getViewportCount() > 0) viewports->setCamera(0, g_followed->getCamera());
}
