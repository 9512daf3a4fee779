/*
 * Feeds experience progress into a two-layer bar and keeps a particle effect at the end of the
 * filled part. getLayerValue supplies the layer values, while onStatTick places and advances the
 * effect and drawStat draws it after the bar. Ticking and drawing take their camera from the same
 * helper, so the effect is placed for the view it is drawn in. m_system is null outside the
 * effect's lifetime, and its users test for that.
 */
#include "KyExpStatEntity.h"

#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGameManager.h"
#include "KyGfxDrawParams.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyPfx.h"
#include "KyPfxSystemInstance.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyStringProperty.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyViewportManager.h"

const KyTypeRecord KyExpStatEntity::kTypeRecord{"KyExpStatEntity", &KyBaseStatEntity::kTypeRecord};

namespace {
// Before the viewport manager exists: a camera at the origin looking along +Y.
const KyCamera& expStatCamera() {
    if (const KyViewportManager* viewports = KyViewportManager::instance()) return viewports->getScreenCamera();
    // Built once on first use and static, so the returned reference stays valid.
    static const KyCamera fallback = [] {
        KyCamera c;
        c.setViewMatrix(KyVector3(0, 0, 0), KyVector3(0, 1, 0), KyVector3(0, 0, 1));
        return c;
    }();
    return fallback;
}
}  // namespace

KyExpStatEntity::KyExpStatEntity() : KyBaseStatEntity(2) {
    using Color = KyBasicProperty<KyColor, KyProperty::kColor>;
    m_layers[1].color = KyColor{64, 64, 64, 255};
    KyProperties& p = getProperties();
    p.add(new Color("Filled Color", m_layers[0].color));
    p.add(new Color("Empty Color", m_layers[1].color));
    p.add(new KyStringProperty("Pfx Name", m_pfxName));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Pfx Dist", m_pfxDist));
    m_script->addInputPlug("StartPfx", KyParamDecl(), [this](const KyParams&) {
        if (m_system) m_system->start();
        return KyRetVal::none();
    });
    m_script->addInputPlug("StopPfx", KyParamDecl(), [this](const KyParams&) {
        if (m_system) m_system->stop(false);
        return KyRetVal::none();
    });
}

// Covers destruction without a pre-release; after one, m_system is already null and the call does
// nothing.
KyExpStatEntity::~KyExpStatEntity() { onPreRelease(); }

void KyExpStatEntity::onPostLoad() {
    KyBaseStatEntity::onPostLoad();
    KyPfx* pfx = KyPfx::instance();
    // The m_system test keeps a second post-load from creating another effect and losing the
    // first.
    if (m_system || !pfx || m_pfxName.empty()) return;
    m_system = pfx->createSystemInstance(m_pfxName.c_str());
}

void KyExpStatEntity::onPreRelease() {
    if (!m_system) return;
    if (KyPfx* pfx = KyPfx::instance()) pfx->releaseSystemInstance(m_system);
    m_system = nullptr;
}

float KyExpStatEntity::progress(float x, float a, float b) {
    // The two tests leave only a < x < b for the division, so b - a can't be zero there; an empty
    // level with a equal to b gives 0 or 1. For 99999 between 90000 and 111111 the result is 9999
    // / 21111, about 0.47.
    if (x <= a) return 0.0f;
    if (x >= b) return 1.0f;
    return (x - a) / (b - a);
}

float KyExpStatEntity::getLayerValue(int32_t index) const {
    // The empty layer is full length whatever the experience; the filled layer's value shows how
    // much of it is covered.
    if (index == 1) return 1.0f;
    if (index != 0) return 0.0f;
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return progress(99999.0f, 90000.0f, 111111.0f);
    const int32_t x = game->getExperience();
    const int32_t level = game->getLevelForExperience(x);
    return progress(float(x), float(game->getLevelStartExperience(level)), float(game->getLevelExperience(level)));
}

KyMatrix KyExpStatEntity::computePfxTransform(const KyCamera& camera) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // The tip follows the layer's current value, not a fresh getLayerValue. With x 100, width 200
    // and current 0.5 it lies at 200, which is then scaled, offset and divided by the authoring
    // size before anchoring.
    const float tipX = m_rect.x + m_rect.width * m_layers[0].current;
    const KyVector2 local((p.positionX + p.scaleX * tipX) / p.authoringWidth,
                          (p.positionY + p.scaleY * (m_rect.y + m_rect.height * 0.5f)) / p.authoringHeight);
    KyVector2 u;
    m_anchor.applyToPoint(local, u);
    const KyUI* ui = KyUI::instance();
    const KyMatrix& m = ui ? ui->getTransform() : KyMatrix::kIdentity;
    // The UI transform is applied to a row vector with z 0 and w 1, hence the translation from row
    // 3.
    const float dx = u.x * m.m[0][0] + u.y * m.m[1][0] + m.m[3][0];
    const float dy = u.x * m.m[0][1] + u.y * m.m[1][1] + m.m[3][1];
    const float range = camera.getFar() - camera.getNear();
    // The distance as a linear fraction of the near-far range: near 1, far 101 and distance 10
    // give 0.09. Equal planes give 0 instead of a division by zero.
    const float depth = range != 0.0f ? (m_pfxDist - camera.getNear()) / range : 0.0f;
    const KyVector3 w = camera.screenToWorld(dx, dy, depth);
    const KyMatrix& axes = camera.getCameraTransform();
    KyMatrix out = KyMatrix::kIdentity;
    out.setRow(0, axes.getRow(0), 0.0f);
    out.setRow(1, axes.getRow(1), 0.0f);
    out.setRow(2, axes.getRow(2), 0.0f);
    out.setTranslation(w);
    return out;
}

void KyExpStatEntity::onStatTick(float dt) {
    if (!m_system) return;
    const KyMatrix transform = computePfxTransform(expStatCamera());
    // Placed before the tick, so that this step already runs at the bar's present tip.
    m_system->setMatrix(transform);
    m_system->setRotation(KyMathUtil::matrixToEulerAngles(transform));
    m_system->tick(dt, true);
}

void KyExpStatEntity::drawStat(float alpha) {
    KyBaseStatEntity::drawStat(alpha);
    if (m_system) m_system->draw(KyGfxDrawParams(expStatCamera()));
}
