/*
 * Draws lightning bolts from the entity to the boats held in a queue of zaps. A trigger adds or
 * refreshes a zap, and the first one registers the tick and shows the draw component. Each tick
 * drops expired zaps from the front, counts down the rest, moves their ends to the boats and
 * refits the bounds; drawing then reads the stored targets and seeds. Once the queue is empty the
 * tick stops itself, so the running flag, the tick registration and the visibility change
 * together.
 */
#include "KyZapperEffectEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "KyAssetProperty.h"
#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyGameGfxUtil.h"
#include "KyGfxDrawParams.h"
#include "KyLightningEntity.h"
#include "KyScriptComponent.h"
#include "KyTextureAsset.h"
#include "KyTickManager.h"

#include <algorithm>

const KyTypeRecord KyZapperEffectEntity::kTypeRecord{"KyZapperEffectEntity", &KyEntity::kTypeRecord};

KyZapperEffectEntity::KyZapperEffectEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Duration", duration));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Displacement", displacement));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("FPS", fps));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Bolt Count", boltCount));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Detail", detail));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Width", width));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    m_textureProperty = p.add(new KyAssetProperty<KyTextureAsset>("Texture", texture));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Texture Repeat Count", textureRepeatCount));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Additive", additive));

    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Trigger", KyParamDecl(1, KyParams::kEntity), [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        trigger(in.verifyNextType(KyParams::kEntity) ? in.getEntity() : nullptr);
        return KyRetVal::none();
    });
}

// A handler left registered would be called on a destroyed object, so a tick still running is
// removed here.
KyZapperEffectEntity::~KyZapperEffectEntity() {
    if (m_running)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, "Build");
}

KyVector3 KyZapperEffectEntity::boatCentre(const KyBoatEntity& boat) {
    return boat.getTransform()->getWorldTransform().transformPoint(boat.getCollisionBox().getCenter());
}

void KyZapperEffectEntity::trigger(KyEntity* entity) {
    if (!entity || !entity->isA<KyBoatEntity>()) return;
    auto* boat = static_cast<KyBoatEntity*>(entity);
    // A boat has at most one zap: a match only gets its time back and keeps its seed and target.
    auto same = std::find_if(m_zaps.begin(), m_zaps.end(), [boat](const Zap& z) { return z.boat == boat; });
    if (same != m_zaps.end()) {
        same->remaining = duration;
        return;
    }
    Zap zap;
    zap.boat = boat;
    zap.remaining = duration;
    zap.seed = KyLightningEntity::newSeed();
    zap.target = boatCentre(*boat);
    m_zaps.push_back(zap);
    // When the tick is already running, the new zap joins it and the bounds take in its target at
    // the next tick.
    if (m_running) return;
    m_running = true;
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyZapperEffectEntity::tickBuild, "Build");
    const KyVector3 p = getTransform()->getWorldPosition();
    const KyVector3 margin(displacement, displacement, displacement);
    m_draw->updateVisibility(KyAabb(p - margin, p + margin));
    m_draw->show();
}

// Expiry is tested before the countdown and only below zero, so a zap that runs out in this tick
// stays until the next. With steps of 0.1, a zap of 0.25 seconds goes to 0.15, 0.05 and -0.05, and
// the fourth tick drops it if it is at the front.
void KyZapperEffectEntity::tickBuild(float dt) {
    while (!m_zaps.empty() && m_zaps.front().remaining < 0.0f) m_zaps.pop_front();
    if (m_zaps.empty()) {
        stop();
        return;
    }
    const KyVector3 p = getTransform()->getWorldPosition();
    KyAabb box(p, p);
    for (Zap& zap : m_zaps) {
        // The shape step is compared before and after the countdown; the bolt keeps its seed until
        // the step changes.
        const int32_t before = KyLightningEntity::shapeStep(zap.remaining, fps);
        zap.remaining -= dt;
        if (KyLightningEntity::shapeStep(zap.remaining, fps) != before) zap.seed = KyLightningEntity::newSeed();
        zap.target = boatCentre(*zap.boat);
        box.add(zap.target);
    }
    // The box of the end points grows by the displacement on each side: with 5, an extent from 0
    // to 20 becomes -5 to 25.
    const KyVector3 margin(displacement, displacement, displacement);
    m_draw->updateVisibility(KyAabb(box.min - margin, box.max + margin));
}

// The running flag keeps a repeated call from unregistering twice. Clearing the queue also drops
// the boat pointers, which the entity does not own.
void KyZapperEffectEntity::stop() {
    if (m_running)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, "Build");
    m_running = false;
    m_draw->hide();
    m_zaps.clear();
}

void KyZapperEffectEntity::onPreRelease() { stop(); }

void KyZapperEffectEntity::draw(const KyGfxDrawParams& params) {
    KyGameGfxUtil* util = KyGameGfxUtil::instance();
    if (!util) return;
    KyGameGfxUtil::LightningBolt bolt;
    // Start, look and texture are the same for all zaps and are set once; only the end and the
    // seed change in the loop.
    bolt.start = getTransform()->getWorldPosition();
    KyLightningEntity::copyBoltLook(*this, bolt);
    bolt.texture = KyLightningEntity::boltTexture(m_textureProperty);
    for (const Zap& zap : m_zaps) {
        bolt.end = zap.target;
        bolt.seed = zap.seed;
        util->drawLightningBolt(params, bolt);
    }
}
