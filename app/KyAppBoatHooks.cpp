/*
 * Connects the hooks of boats, human drivers, the boat manager and boat performance to the game's
 * managers. install() sets the function pointers and uninstall() clears the same ones. Nearly all
 * the functions between fetch their manager at the time of the call and fall back to a harmless
 * answer when it does not exist, so the hooks hold no state and managers may come and go while
 * they are installed.
 */
#include "KyAppBoatHooks.h"

#include <algorithm>

#include "KyAssetFactory.h"
#include "KyBoatEntity.h"
#include "KyBoatPerformance.h"
#include "KyGameUtil.h"
#include "KyGridPositionEntity.h"
#include "KyGameManager.h"
#include "KyGameServicesManager.h"
#include "KyHumanDriver.h"
#include "KyJsonContainer.h"
#include "KyLensWaterManager.h"
#include "KyLog.h"
#include "KyColor.h"
#include "KyStuntGroup.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"
#include "KyViewportManager.h"


void KyAppBoatHooks::install() {
    KyBoatEntity::hooks().enteredPlay = &enteredPlay;
    KyBoatEntity::hooks().leftPlay = &leftPlay;
    KyBoatEntity::hooks().findNearestGridPosition = &findNearestGridPosition;
    KyBoatEntity::hooks().getSkinColors = &getSkinColors;
    KyBoatEntity::hooks().addLensDroplets = &addLensDroplets;
    KyHumanDriver::Hooks& h = KyHumanDriver::hooks();
    h.updateSector = &updateSector;
    h.getCameraViewport = &getCameraViewport;
    h.isStuntGroupOwned = &isStuntGroupOwned;
    h.unlockAchievement = &unlockAchievement;
    KyBoatManager::hooks().getBoatView = &getBoatView;
    KyBoatPerformance::hooks().lookup = &KyGameUtil::getBoatPerformance;
}

// Must mirror install(): a hook added there and not cleared here would still be called after the
// uninstall.
void KyAppBoatHooks::uninstall() {
    KyBoatEntity::hooks().enteredPlay = nullptr;
    KyBoatEntity::hooks().leftPlay = nullptr;
    KyBoatEntity::hooks().findNearestGridPosition = nullptr;
    KyBoatEntity::hooks().getSkinColors = nullptr;
    KyBoatEntity::hooks().addLensDroplets = nullptr;
    KyHumanDriver::Hooks& h = KyHumanDriver::hooks();
    h.updateSector = nullptr;
    h.getCameraViewport = nullptr;
    h.isStuntGroupOwned = nullptr;
    h.unlockAchievement = nullptr;
    KyBoatManager::hooks().getBoatView = nullptr;
    KyBoatPerformance::hooks().lookup = nullptr;
}

void KyAppBoatHooks::enteredPlay(KyBoatEntity& boat) {
    if (KyBoatManager* boats = KyBoatManager::instance()) boats->addBoat(&boat);
    // Every boat in play wears the map's "Boat" icon; the HUD draws its own
    // boat's as the owner arrow.
    if (KyTrackManager* track = KyTrackManager::instance()) {
        // The icon is set only if the track knows a "Boat" icon type; otherwise the boat goes
        // without one.
        KyMiniMapIcon icon;
        if (track->getMiniMapIconType("Boat", icon)) track->setMiniMapIcon(&boat, icon);
    }
}

// Undoes both steps of enteredPlay(), each on its own, so one manager being gone does not keep the
// other from dropping the boat.
void KyAppBoatHooks::leftPlay(KyBoatEntity& boat) {
    if (KyBoatManager* boats = KyBoatManager::instance()) boats->removeBoat(&boat);
    if (KyTrackManager* track = KyTrackManager::instance()) track->removeMiniMapIcon(&boat);
}

// Without a track manager the answer is null even if a current sector was passed in. When no
// sector is found, direction keeps the caller's value.
KyTrackSector* KyAppBoatHooks::updateSector(KyTrackSector* current, const KyVector3& position, int32_t lap,
                                            int32_t checkpoint, KyVector3& direction) {
    const KyTrackManager* track = KyTrackManager::instance();
    if (!track) return nullptr;
    // The current sector is kept as long as it contains the position, which saves the search and
    // stops the boat from switching where sectors overlap. Lap and checkpoint matter only to the
    // search.
    KyTrackSector* sector = current && current->contains(position) ? current : track->findSector(position, lap, checkpoint);
    if (sector) direction = sector->direction;
    return sector;
}

bool KyAppBoatHooks::getCameraViewport(const KyBoatEntity& boat, int32_t& viewport) {
    const KyBoatManager* boats = KyBoatManager::instance();
    return boats && boats->getCameraViewport(&boat, viewport);
}

void KyAppBoatHooks::addLensDroplets(const KyBoatEntity& boat, float amount) {
    int32_t viewport = 0;
    KyLensWaterManager* lens = KyLensWaterManager::instance();
    // The viewport is used only when the lookup succeeds; otherwise a boat that no viewport
    // follows would wet the lens of viewport 0.
    if (lens && getCameraViewport(boat, viewport)) lens->addDroplets(viewport, amount);
}

bool KyAppBoatHooks::isStuntGroupOwned(const KyStuntGroup& group) {
    const KyGameManager* game = KyGameManager::instance();
    // The conditional binds last, so level and cost count only without a game manager: then a
    // group of level 1 and cost 0 is owned, while level 1 at cost 50 or level 2 at cost 0 is not.
    return game ? game->isStuntOwned(group.name) : group.level <= 1 && group.cost == 0;
}

void KyAppBoatHooks::unlockAchievement(int32_t achievement) {
    if (KyGameServicesManager* services = KyGameServicesManager::instance()) services->unlockAchievement(achievement);
}

bool KyAppBoatHooks::getBoatView(const KyBoatEntity& boat, KyBoatManager::BoatView& view) {
    // The boat's own chase, reverse or crash camera, ticked at the end of its
    // decision tick.
    view.camera = boat.getCamera();
    // The effect fields are written on each call, so no value left in the caller's view survives.
    view.blur = 0.0f;
    view.radialBlur = 0.0f;
    view.lensWater = 0.0f;
    // The answer is yes for any boat asked about; which boats are followed is not decided here.
    return true;
}

KyEntity* KyAppBoatHooks::findNearestGridPosition(const KyVector3& position) {
    const KyBoatManager* boats = KyBoatManager::instance();
    return boats ? boats->findNearestGridPosition(position) : nullptr;
}

bool KyAppBoatHooks::getSkinColors(const std::string& skin, std::string& decalName, KyColor (&colors)[3]) {
    const KyGameUtil* util = KyGameUtil::instance();
    // The three array slots are filled in order, Color1 into colors[0] and so on.
    return util && util->getSkinColors(skin, decalName, colors[0], colors[1], colors[2]);
}
