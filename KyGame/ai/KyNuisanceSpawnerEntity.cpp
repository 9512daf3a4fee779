/*
 * Keeps one police boat ready and moves it in and out of play. createBoat builds it once, spawn
 * places it, starts it and registers tick, and tick watches for a removal request, a crash or the
 * end of the retirement. giveUp and a crash both only mark the boat as finished and start
 * m_retireTimer; takeOutOfPlay does the removal later. The boat object survives that, so the next
 * spawn reuses it after resetting the state flags.
 */
#include "KyNuisanceSpawnerEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyAiManager.h"
#include "KyBasicProperty.h"
#include "KyGameUtil.h"
#include "KyLog.h"
#include "KyNuisanceBoatEntity.h"
#include "KyNuisanceDriver.h"
#include "KyParams.h"
#include "KyRacer.h"
#include "KyRigidBody.h"
#include "KyScriptComponent.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"
#include "KyTrackManager.h"
#include "KyViewportManager.h"

#include <cstdio>
#include <new>

namespace {
// Linear search of the manager's racers; null when there is no manager or the boat belongs to none
// of them, a case spawn handles separately.
KyRacer* findRacer(const KyBoatEntity* boat) {
    if (const KyAiManager* manager = KyAiManager::instance())
        for (KyRacer* r : manager->getRacers())
            if (r && r->getBoatEntity() == boat) return r;
    return nullptr;
}
}  // namespace

const KyTypeRecord KyNuisanceSpawnerEntity::kTypeRecord{"KyNuisanceSpawnerEntity", &KyEntity::kTypeRecord};

KyEntity* KyNuisanceSpawnerEntity::create(const char*) { return new (std::nothrow) KyNuisanceSpawnerEntity(); }

KyNuisanceSpawnerEntity::KyNuisanceSpawnerEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    KyProperties& p = getProperties();
    p.add(new KyStringProperty("Opponent", opponent));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Stat Level", statLevel));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Initial Speed", initialSpeed));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Despawn Delay", despawnDelay));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Despawn Distance", despawnDistance));

    m_script->addInputPlug("Spawn", KyParamDecl(), [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // A missing parameter or an entity that is not a boat becomes null, and the police boat
        // then spawns without a given target.
        KyEntity* e = in.verifyNextType(KyParams::kEntity) ? in.getEntity() : nullptr;
        spawn(e && e->isA<KyBoatEntity>() ? static_cast<KyBoatEntity*>(e) : nullptr);
        return KyRetVal::none();
    });
    m_script->addInputPlug("GiveUp", KyParamDecl(), [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // Without an entity, giveUp gets null and retires the spawner's own boat.
        giveUp(in.verifyNextType(KyParams::kEntity) ? in.getEntity() : nullptr);
        return KyRetVal::none();
    });
}

KyNuisanceSpawnerEntity::~KyNuisanceSpawnerEntity() {
    if (!m_boat) return;
    if (m_boat->isInPlay()) m_boat->preRelease();
    // The boat may outlive this reference, so its pointer back to the spawner is cleared before
    // the reference is dropped.
    m_boat->setSpawner(nullptr);
    m_boat->removeRef();
    m_boat = nullptr;
}

bool KyNuisanceSpawnerEntity::createBoat() {
    // Makes repeated entries into play harmless: the boat from the first one is kept.
    if (m_boat) return true;
    char name[32];
    // Eight hex digits and the suffix take 17 characters, well within the buffer.
    std::snprintf(name, sizeof name, "%08x_Nuisance", unsigned(getLongNameHash()));
    KyJsonContainer data;
    KyGameUtil::buildOpponentBoatData(opponent, statLevel, data);
    // Has to be set before loadProperties reads the data, and it matches the name under which
    // KyNuisanceDriver registers itself.
    data["Properties"]["DriverType"].putValue("Nuisance");
    auto* boat = new (std::nothrow) KyNuisanceBoatEntity();
    if (!boat) return false;
    boat->setName(name);
    boat->loadProperties(data["Properties"]);
    if (boat->isRefused()) {
        kyLog("KyNuisanceSpawnerEntity %s: no police boat\n", getName().c_str());
        // m_boat is still null here, so a later createBoat call tries again from the start.
        boat->removeRef();
        return false;
    }
    boat->finishLoad(nullptr, 0x811c9dc5u);
    boat->loadNuisanceData();
    boat->setSpawner(this);
    m_boat = boat;
    return true;
}

void KyNuisanceSpawnerEntity::onPostLoad() { createBoat(); }

void KyNuisanceSpawnerEntity::onPreRelease() {
    // Only leaves play; the reference is kept for the next entry.
    if (m_boat && m_boat->isInPlay()) m_boat->preRelease();
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_ticking = false;
}

void KyNuisanceSpawnerEntity::spawn(KyBoatEntity* target) {
    if (const KyGameUtil* util = KyGameUtil::instance(); util && util->isNoPolice()) return;
    if (target && target->race.finished) return;
    if (!m_boat || m_boat->isInPlay()) return;
    // A boat removed after a recovery request comes back without it.
    m_removeRequested = false;
    const KyMatrix& m = getTransform()->getWorldTransform();
    m_boat->setModelTransform(m);
    // Row 1 is the forward axis, and the factor turns mph into m/s: 60 mph becomes about 26.8 m/s.
    const KyVector3 forward = m.getRow(1).normalized() * (initialSpeed * 0.44704f);
    m_boat->getBody().setLinearVelocity(btVector3(forward.x, forward.y, forward.z));
    // A boat that retired earlier still carries the flag, and its driver would slow down instead
    // of giving chase. Placement and this reset come before postLoad, since the driver's
    // onPostLoad reads the boat's transform for its sector.
    m_boat->race.finished = false;
    m_boat->setSpawner(this);
    m_boat->postLoad();
    auto* driver = dynamic_cast<KyNuisanceDriver*>(m_boat->getDriver());
    if (target && driver) {
        KyRacer* racer = findRacer(target);
        // A racer supplies both progress and boat. A boat outside the racer list can only be given
        // as the chase target.
        if (racer) driver->setTarget(racer);
        else driver->setChaseTarget(target);
        // The police boat takes over the lap and checkpoint of its target, and the plan is then
        // restarted from the sector at the spawner for that lap.
        m_boat->race.lap = racer ? racer->race.lap : target->race.lap;
        const KyBoatDriver* other = target->getDriver();
        driver->setCheckpointIndex(other ? other->getCheckpointIndex() : -1);
        const KyTrackManager* track = KyTrackManager::instance();
        if (track && track->isBuilt()) driver->restartPlan(track->findSector(m.getTranslation(), m_boat->race.lap, -1));
    }
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyNuisanceSpawnerEntity::tick, KyTickPhase::Decision);
    m_ticking = true;
    m_retiring = false;
    m_retireTimer = 0.0f;
    kyLog("KyNuisanceSpawnerEntity %s: %s in play, chasing %s\n", getName().c_str(), m_boat->getName().c_str(),
          driver && driver->getChaseTarget() ? driver->getChaseTarget()->getName().c_str() : "nobody");
}

void KyNuisanceSpawnerEntity::giveUp(KyEntity* boat) {
    // A second call must not restart the timer, and another spawner's boat is ignored.
    if (m_retiring || !m_boat || (boat && boat != m_boat)) return;
    if (auto* driver = dynamic_cast<KyNuisanceDriver*>(m_boat->getDriver())) driver->setTarget(nullptr);
    m_boat->race.finished = true;
    m_retiring = true;
    m_retireTimer = 0.0f;
}

void KyNuisanceSpawnerEntity::takeOutOfPlay() {
    if (m_boat && m_boat->isInPlay()) {
        m_boat->preRelease();
        kyLog("KyNuisanceSpawnerEntity %s: %s out of play\n", getName().c_str(), m_boat->getName().c_str());
    }
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Decision);
    m_ticking = false;
}

void KyNuisanceSpawnerEntity::tick(float dt) {
    if (!m_boat) return;
    // Comes before the retirement checks, so a recovery removes the boat without the delay or the
    // camera test.
    if (m_removeRequested) {
        takeOutOfPlay();
        return;
    }
    if (m_retiring) {
        m_retireTimer += dt;
        // With a delay of 5, the boat is still kept at exactly 5 s.
        if (!(m_retireTimer > despawnDelay)) return;
        const KyMatrix& m = m_boat->getModelTransform();
        const KyVector3 p = m.getTranslation();
        if (const KyViewportManager* viewports = KyViewportManager::instance())
            for (int i = 0; i < viewports->getViewportCount(); ++i) {
                const KyCamera& camera = viewports->getViewport(i).camera;
                // One camera that sees the boat from nearby is enough to keep it, and the test
                // repeats next tick. A boat in view beyond the distance, or close but out of view,
                // does not block removal.
                if (camera.isAabbVisible(m_boat->getCollisionBox(), m) &&
                    (p - camera.getEye()).length() < despawnDistance)
                    return;
            }
        takeOutOfPlay();
        return;
    }
    const KyDriverEntity* driver = m_boat->getDriverEntity();
    if (m_boat->isCrashed() || m_boat->isCrashPending() || (driver && driver->isRagdollActive())) {
        if (auto* nuisance = dynamic_cast<KyNuisanceDriver*>(m_boat->getDriver())) nuisance->setTarget(nullptr);
        // Same steps as giveUp, reached here only while the boat is not yet retiring, so the timer
        // starts once.
        m_boat->race.finished = true;
        m_retireTimer = 0.0f;
        m_retiring = true;
    }
}
