/*
 * Runs a timed flash that draws a bolt between two entities. A trigger starts it by registering a
 * tick handler, showing the draw component and choosing a duration and a seed; each tick counts
 * the time down, renews the seed at the shape rate and follows the target, until stop undoes the
 * registration and hides the component. Drawing reads the seed and target position the ticks leave
 * behind. The running flag guards the pairing: the handler is registered exactly once per flash.
 */
#include "KyLightningEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "KyAssetProperty.h"
#include "KyAudioEventNameProperty.h"
#include "KyAudioOneShot.h"
#include "KyBasicProperty.h"
#include "KyGameGfxUtil.h"
#include "KyGfxDrawParams.h"
#include "KyGfxUtil.h"
#include "KyRand.h"
#include "KyScriptComponent.h"
#include "KySys.h"
#include "KyTextureAsset.h"
#include "KyTickManager.h"

const KyTypeRecord KyLightningEntity::kTypeRecord{"KyLightningEntity", &KyEntity::kTypeRecord};

namespace {
// Far shorter than any real frame step, so it absorbs rounding without visibly shortening a flash.
constexpr float kFlashEndTolerance = 1.1920929e-7f;  // 2^-23 s
}

KyLightningEntity::KyLightningEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Min Duration", minDuration));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Max Duration", maxDuration));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("FPS", fps));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Displacement", displacement));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Bolt Count", boltCount));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Detail", detail));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Width", width));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    p.add(new KyAudioEventNameProperty("Sfx Name", sfxName));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Sfx Vol DB", sfxVolumeDb));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Sfx Min Dist", sfxMinDistance));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Sfx Max Dist", sfxMaxDistance));
    // The pointer is kept because draw needs the property to reach the loaded asset; the bound
    // string holds only its name.
    m_textureProperty = p.add(new KyAssetProperty<KyTextureAsset>("Texture", texture));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Texture Repeat Count", textureRepeatCount));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Additive", additive));

    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), [this](const KyParams&) {
        trigger();
        return KyRetVal();
    });
    m_script->addRef("Target", &KyEntity::kTypeRecord);
}

KyLightningEntity::~KyLightningEntity() {
    // A flash may still be running here, and the tick manager must not keep a handler that points
    // at a destroyed object.
    if (m_running)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, "Build");
}

int32_t KyLightningEntity::newSeed() {
    const KySys* sys = KySys::instance();
    if (!sys) return int32_t(KyRand::global().range(0, 0x7fffffff));
    // Counter values with bit 31 set come out as negative seeds, whereas the random fallback above
    // asks for a range without negative bounds.
    return int32_t(uint32_t(sys->getPerformanceCounter() & 0xffffffffu));
}

// Resolved anew at each call, so no entity pointer is held from one frame to the next. Callers
// must expect null, both for a missing reference and for one that resolves to nothing.
KyEntity* KyLightningEntity::findTarget() const {
    const KyScriptRef* ref = m_script->getRef("Target");
    return ref ? ref->getRefEntity() : nullptr;
}

void KyLightningEntity::trigger() {
    if (m_running) return;
    KyEntity* target = findTarget();
    // Tested before any state changes, so a trigger without a target leaves nothing to undo and a
    // later one can still start the flash.
    if (!target) return;
    m_running = true;
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyLightningEntity::tickBuild, "Build");
    const KyVector3 p = getTransform()->getWorldPosition();
    const KyVector3 margin(displacement, displacement, displacement);
    m_draw->updateVisibility(KyAabb(p - margin, p + margin));
    m_draw->show();
    m_remaining = KyRand::global().range(minDuration, maxDuration);
    m_seed = newSeed();
    m_target = target->getTransform()->getWorldPosition();
    // Comes after m_target is set, since the sound is placed there and does not follow the target
    // afterwards.
    if (!sfxName.empty()) playOneShotEvent3d(sfxName.c_str(), m_target, sfxVolumeDb, sfxMinDistance, sfxMaxDistance);
}

void KyLightningEntity::tickBuild(float dt) {
    if (m_remaining > 0.0f) {
        // The seed changes when the truncated number of remaining steps changes, which ties the
        // flicker to fps and not to the frame rate. At 60 fps with dt = 0.005, going from 0.25 to
        // 0.245 takes the step from 15 to 14 and renews the shape; going on to 0.24 stays at 14
        // and keeps it. A long frame that crosses several steps renews it once.
        const int32_t before = shapeStep(m_remaining, fps);
        m_remaining -= dt;
        if (shapeStep(m_remaining, fps) != before) m_seed = newSeed();
        // If the target disappears during the flash, the bolt keeps its last known end point.
        if (KyEntity* target = findTarget()) m_target = target->getTransform()->getWorldPosition();
        const KyVector3 p = getTransform()->getWorldPosition();
        KyAabb box(p, p);
        box.add(m_target);
        const KyVector3 margin(displacement, displacement, displacement);
        // The bounds span both ends and are widened by the displacement on every side, because the
        // bolt strays from the straight line; tighter bounds could cull it while part is in view.
        m_draw->updateVisibility(KyAabb(box.min - margin, box.max + margin));
    }
    // A flash whose time was used up in frame steps ends on the step that
    // reaches it, whatever rounding the repeated subtraction left behind.
    if (m_remaining <= kFlashEndTolerance) stop();
}

void KyLightningEntity::stop() {
    // Reached from both the tick and onPreRelease, so a second call must not unregister again.
    if (!m_running) return;
    m_running = false;
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, "Build");
    m_draw->hide();
}

void KyLightningEntity::onPreRelease() { stop(); }

void KyLightningEntity::draw(const KyGfxDrawParams& params) {
    KyGameGfxUtil* util = KyGameGfxUtil::instance();
    if (!util || !m_running) return;
    KyGameGfxUtil::LightningBolt bolt;
    // The start is read live at each draw, while the end is the position stored by the last tick
    // or trigger.
    bolt.start = getTransform()->getWorldPosition();
    bolt.end = m_target;
    copyBoltLook(*this, bolt);
    bolt.seed = m_seed;
    bolt.texture = boltTexture(m_textureProperty);
    util->drawLightningBolt(params, bolt);
}

KyTexture* KyLightningEntity::boltTexture(const KyAssetProperty<KyTextureAsset>* property) {
    KyTextureAsset* asset = property->getAsset();
    KyTexture* texture = asset ? asset->getTexture() : nullptr;
    // Covers both a property without an asset and an asset that has no texture. The result is
    // still null when there is no graphics utility to supply the white one.
    if (!texture)
        if (KyGfxUtil* gfxUtil = KyGfxUtil::instance()) texture = gfxUtil->getWhiteTexture();
    return texture;
}
