/*
 * Creates the particle effects listed in a named database set, places them relative to the boat
 * and has them follow it. Only manager handles are kept between calls, paired with offsets, and
 * each use resolves the handle again. After a start, update must be called with the boat's current
 * matrix and velocity for the effects to keep up.
 */
#include "KyDriverRewardEffects.h"

#include "KyAssetFactory.h"
#include "KyBoatPfxController.h"
#include "KyDBAsset.h"
#include "KyJsonContainer.h"
#include "KyMathUtil.h"
#include "KyPfxManager.h"
#include "KyPfxSystemInstance.h"

#include <algorithm>

namespace {
// Null when there is no manager, the handle no longer resolves or the entity has no instance;
// callers treat all three as a finished effect.
KyPfxSystemInstance* rewardEffect(uint32_t handle) {
    const KyPfxManager* manager = KyPfxManager::instance();
    const KyPfxEntity* entity = manager ? manager->getEntity(handle) : nullptr;
    return entity ? entity->getSystemInstance() : nullptr;
}

void placeReward(KyPfxSystemInstance& effect, const KyMatrix& m, const KyVector3& velocity) {
    effect.setTransform(m, KyMathUtil::matrixToEulerAngles(m));
    effect.setLinearVelocity(velocity);
}
}  // namespace

void KyDriverRewardEffects::start(const char* setName, const KyMatrix& boat, const KyVector3& velocity) {
    // Runs before the asset checks, so the previous set ends even when the database is
    // unavailable.
    stop();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory || !factory->doesAssetExist<KyDBAsset>("DriverDB")) return;
    KyDBAsset* drivers = factory->createAsset<KyDBAsset>("DriverDB");
    if (!drivers) return;
    start(drivers->getData(), setName, boat, velocity);
    // Releasing here is fine because m_attached holds its own handles and offsets, nothing from
    // the database.
    factory->releaseAsset(drivers);
}

void KyDriverRewardEffects::start(const KyJsonContainer& driverDB, const char* setName, const KyMatrix& boat,
                                  const KyVector3& velocity) {
    stop();
    KyPfxManager* manager = KyPfxManager::instance();
    const KyJsonContainer& entries = driverDB["Default"]["Pfx"][setName ? setName : ""];
    if (!manager || entries.getType() != KyJsonContainer::kArray) return;
    for (int i = 0; i < entries.size(); ++i) {
        const KyBoatPfxController::Entry entry = KyBoatPfxController::readEntry(entries[i]);
        const uint32_t handle = manager->createEntity(entry.effect.c_str());
        KyPfxSystemInstance* effect = rewardEffect(handle);
        // An effect that could not be created is skipped and the rest of the set still starts.
        if (!effect) continue;
        placeReward(*effect, entry.offset * boat, velocity);
        effect->start();
        m_attached.push_back({handle, entry.offset});
    }
}

void KyDriverRewardEffects::update(const KyMatrix& boat, const KyVector3& velocity) {
    // remove_if calls the predicate once per element, so it can also do the placing. With three
    // entries whose second no longer resolves, the first and third are moved and two remain, in
    // order.
    m_attached.erase(std::remove_if(m_attached.begin(), m_attached.end(),
                                    [&](const Attached& a) {
                                        KyPfxSystemInstance* effect = rewardEffect(a.handle);
                                        if (effect) placeReward(*effect, a.offset * boat, velocity);
                                        return effect == nullptr;
                                    }),
                     m_attached.end());
}

void KyDriverRewardEffects::stop() {
    for (const Attached& a : m_attached)
        if (KyPfxSystemInstance* effect = rewardEffect(a.handle)) effect->stop(true);
    m_attached.clear();
}
