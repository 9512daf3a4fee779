#include "KyAppBoatHooks.h"

#include "KyAssetFactory.h"
#include "KyBoatEntity.h"
#include "KyGameServicesManager.h"
#include "KyHumanDriver.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyStuntGroup.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"
#include "KyViewportManager.h"

void KyAppBoatHooks::install() {
    KyBoatEntity::hooks().enteredPlay = &enteredPlay;
    KyBoatEntity::hooks().leftPlay = &leftPlay;
    KyHumanDriver::Hooks& h = KyHumanDriver::hooks();
    h.updateSector = &updateSector;
    h.getCameraViewport = &getCameraViewport;
    h.isStuntGroupOwned = &isStuntGroupOwned;
    h.unlockAchievement = &unlockAchievement;
    KyBoatManager::hooks().getBoatView = &getBoatView;
}

void KyAppBoatHooks::uninstall() {
    KyBoatEntity::hooks().enteredPlay = nullptr;
    KyBoatEntity::hooks().leftPlay = nullptr;
    KyHumanDriver::Hooks& h = KyHumanDriver::hooks();
    h.updateSector = nullptr;
    h.getCameraViewport = nullptr;
    h.isStuntGroupOwned = nullptr;
    h.unlockAchievement = nullptr;
    KyBoatManager::hooks().getBoatView = nullptr;
}

void KyAppBoatHooks::enteredPlay(KyBoatEntity& boat) {
    if (KyBoatManager* boats = KyBoatManager::instance()) boats->addBoat(&boat);
}

void KyAppBoatHooks::leftPlay(KyBoatEntity& boat) {
    if (KyBoatManager* boats = KyBoatManager::instance()) boats->removeBoat(&boat);
}

KyTrackSector* KyAppBoatHooks::updateSector(KyTrackSector* current, const KyVector3& position, int32_t lap,
                                            int32_t checkpoint, KyVector3& direction) {
    const KyTrackManager* track = KyTrackManager::instance();
    if (!track) return nullptr;
    KyTrackSector* sector = current && current->contains(position) ? current : track->findSector(position, lap, checkpoint);
    if (sector) direction = sector->direction;
    return sector;
}

bool KyAppBoatHooks::getCameraViewport(const KyBoatEntity& boat, int32_t& viewport) {
    const KyBoatManager* boats = KyBoatManager::instance();
    return boats && boats->getCameraViewport(&boat, viewport);
}

bool KyAppBoatHooks::isStuntGroupOwned(const KyStuntGroup& group) { return group.level <= 1 && group.cost == 0; }

void KyAppBoatHooks::unlockAchievement(int32_t achievement) {
    KyGameServicesManager* services = KyGameServicesManager::instance();
    KyJsonContainer stats;
    if (!services || !KyAssetFactory::readDatabase("SteamUserStatsDB", stats)) return;
    const KyJsonContainer& names = stats["Achievements"];
    if (achievement < 0 || names.getType() != KyJsonContainer::kArray || achievement >= names.size()) {
        kyLog("KyAppBoatHooks: no achievement %d in \"SteamUserStatsDB\"", achievement);
        return;
    }
    services->unlockPlatformAchievement(names[achievement].asString());
}

bool KyAppBoatHooks::getBoatView(const KyBoatEntity& boat, KyBoatManager::BoatView& view) {
    const KyMatrix& m = boat.getModelTransform();
    const KyVector3 at = m.getTranslation();
    KyVector3 forward = m.getRow(1);
    forward.z = 0.0f;
    if (forward.lengthSquared() < 1e-6f) forward = KyVector3(0.0f, 1.0f, 0.0f);
    forward = forward * (1.0f / forward.length());
    if (boat.reverseCamera) forward = forward * -1.0f;
    const KyVector3 target = at + KyVector3(0.0f, 0.0f, 1.5f);
    const KyVector3 eye = at - forward * 9.0f + KyVector3(0.0f, 0.0f, 3.5f);
    float aspect = 16.0f / 9.0f;
    if (const KyViewportManager* viewports = KyViewportManager::instance()) {
        if (viewports->getViewportCount() > 0) {
            const KyRect& r = viewports->getViewport(0).rect;
            if (r.height > 0.0f) aspect *= r.width / r.height;
        }
    }
    view.camera.setProjection(0.9f, aspect, 0.5f, 5000.0f);
    view.camera.setViewMatrix(eye, target, KyVector3(0.0f, 0.0f, 1.0f));
    view.blur = 0.0f;
    view.radialBlur = 0.0f;
    view.lensWater = 0.0f;
    return true;
}
