/*
 * Keeps one particle effect instance beside an entity and feeds it place, time, colour and scale.
 * onPostLoad creates the instance and onPreRelease gives it back; in between, m_system is the
 * shared state that the callbacks test before they touch the effect. Position arrives by two
 * routes, the transform's change callback and onMotionUpdate. A tick advances the particles and
 * then shows or hides the draw component by the particle count. Colour and scale are handed over
 * at draw time, so a changed property shows with the next draw.
 */
#include "KyStaticPfxEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfxDrawParams.h"
#include "KyMathUtil.h"
#include "KyMotionComponent.h"
#include "KyPfx.h"
#include "KyPfxSystemInstance.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

const KyTypeRecord KyStaticPfxEntity::kTypeRecord{"KyStaticPfxEntity", &KyEntity::kTypeRecord};

namespace {
const KyStaticIntEnumProperty::Entry kPfxWaterColors[] = {{"None", KyStaticPfxEntity::kNone},
                                                          {"Diffuse", KyStaticPfxEntity::kDiffuse},
                                                          {"Ambient", KyStaticPfxEntity::kAmbient},
                                                          {nullptr, 0}};

// Maps each channel from 0..255 to 0..1: 255 gives 1 and 51 gives 0.2.
KyVector4 pfxColorFloats(const KyColor& c) {
    constexpr float k = 1.0f / 255.0f;
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}
}  // namespace

KyStaticPfxEntity::KyStaticPfxEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", initiallyActive));
    p.add(new KyStringProperty("Effect Name", effectName));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Pfx Scale", pfxScale));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Pfx Color", pfxColor));
    p.add(new KyStaticIntEnumProperty("Pfx Water Color", waterColor, kPfxWaterColors));

    // Changes made before onPostLoad find no instance and are dropped by copyTransform, which is
    // why onPostLoad copies the transform itself once the instance exists.
    getTransform()->setChangeCallback([this]() { copyTransform(); });
    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& params) {
        if (m_system && m_system->getParticleCount() > 0) m_system->drawShadow(params);
    };
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_script->addInputPlug("Start", KyParamDecl(), this, &KyStaticPfxEntity::onStart);
    m_script->addInputPlug("Stop", KyParamDecl(), this, &KyStaticPfxEntity::onStop);
    m_script->addInputPlug("Kill", KyParamDecl(), this, &KyStaticPfxEntity::onKill);
    m_motion = addComponent(new KyMotionComponent(this, this));
}

KyStaticPfxEntity::~KyStaticPfxEntity() { onPreRelease(); }

void KyStaticPfxEntity::onPostLoad() {
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyStaticPfxEntity::tick, KyTickPhase::Build);
        m_tickRegistered = true;
    }
    KyPfx* pfx = KyPfx::instance();
    // A repeated call keeps the instance it finds; creating a second one would lose the pointer
    // needed to release the first.
    if (m_system || !pfx) return;
    m_system = pfx->createSystemInstance(effectName.c_str());
    if (!m_system) return;
    // Placement comes before start, so that the effect begins at the entity.
    copyTransform();
    if (initiallyActive) m_system->start();
}

// The destructor calls this too, possibly after an earlier call. Clearing m_system and
// m_tickRegistered makes the second pass skip the release and the unregistering.
void KyStaticPfxEntity::onPreRelease() {
    if (m_system) {
        m_system->stop(true);
        m_draw->hide();
        if (KyPfx* pfx = KyPfx::instance()) pfx->releaseSystemInstance(m_system);
        m_system = nullptr;
    }
    m_draw->hide();
    if (m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Build);
    m_tickRegistered = false;
}

void KyStaticPfxEntity::copyTransform() {
    if (!m_system) return;
    const KyTransformComponent& t = *getTransform();
    m_system->setTransform(t.getWorldTransform(), t.getWorldRotation());
}

void KyStaticPfxEntity::onMotionUpdate() {
    getTransform()->setWorldTransform(m_motion->transform, false);
    // The instance gets the motion matrix directly, with the angles derived from that same matrix,
    // where copyTransform reads both from the transform component.
    if (m_system) m_system->setTransform(m_motion->transform, KyMathUtil::matrixToEulerAngles(m_motion->transform));
}

void KyStaticPfxEntity::tick(float dt) {
    if (!m_system) return;
    m_system->tick(dt, false);
    // Counted after the step, so an effect that was stopped softly stays visible until its last
    // particle has gone. The bounds used below are likewise those of the current step.
    if (m_system->getParticleCount() <= 0) {
        m_draw->hide();
        return;
    }
    m_draw->show();
    m_draw->updateVisibility(m_system->getAabb());
}

// The environment colour replaces pfxColor, alpha included, and is not multiplied with it. A value
// other than kNone and kDiffuse ends up as ambient. Without a camera there are no settings to
// read, so pfxColor is used.
KyColor KyStaticPfxEntity::tintFor(const KyGfxDrawParams& params) const {
    if (waterColor == kNone || !params.camera) return pfxColor;
    const KyGfxSettings& settings = params.camera->getGfxSettings();
    return waterColor == kDiffuse ? settings.pfxDiffuseColor : settings.pfxAmbientColor;
}

void KyStaticPfxEntity::draw(const KyGfxDrawParams& params) {
    if (!m_system || m_system->getParticleCount() <= 0) return;
    // Set again for each draw because the tint depends on the camera: two cameras with different
    // settings can show one instance in different colours.
    m_system->setColor(pfxColorFloats(tintFor(params)));
    m_system->setScale(pfxScale);
    m_system->draw(params);
}

void KyStaticPfxEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (!m_system || params.mode != 0 || !params.camera) return;
    const KyTickManager* ticks = KyTickManager::instance();
    // The layout view advances the effect itself, by the tick manager's real step, or by 0 when
    // there is no manager.
    m_system->tick(ticks ? ticks->getRealStep() : 0.0f, false);
    draw(KyGfxDrawParams(*params.camera));
}

KyRetVal KyStaticPfxEntity::onStart(const KyParams&) {
    if (m_system) m_system->start();
    return KyRetVal::none();
}

KyRetVal KyStaticPfxEntity::onStop(const KyParams&) {
    if (m_system) m_system->stop(false);
    return KyRetVal::none();
}

KyRetVal KyStaticPfxEntity::onKill(const KyParams&) {
    if (!m_system) return KyRetVal::none();
    m_system->stop(true);
    // The next tick would hide it as well once no particles are left, but only when it runs.
    m_draw->hide();
    return KyRetVal::none();
}
