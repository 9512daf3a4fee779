/*
 * Turns a listener position into a blend weight for box and ellipsoid reverb zones, and draws
 * those zones in the layout view. The base class handles registration with KyAudio and supplies
 * two opposite conversions: toZone brings a world position into the unit shape, and scaledWorld
 * places the unit shape in the world. The derived classes build getWeight on the first and
 * drawLayout on the second. m_registered records whether the zone was added to KyAudio, and it
 * guards both adding and removing.
 */
#include "KyAudioReverbEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAudioReverbIndexProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyColor.h"
#include "KyLayoutDraw.h"
#include "KyPercentageProperty.h"

#include <cmath>
#include <new>

const KyTypeRecord KyAudioReverbEntity::kTypeRecord{"KyAudioReverbEntity", &KyEntity::kTypeRecord};
const KyTypeRecord KyAudioReverbBoxEntity::kTypeRecord{"KyAudioReverbBoxEntity", &KyAudioReverbEntity::kTypeRecord};
const KyTypeRecord KyAudioReverbEllipseEntity::kTypeRecord{"KyAudioReverbEllipseEntity",
                                                           &KyAudioReverbEntity::kTypeRecord};

KyAudioReverbEntity::KyAudioReverbEntity() : KyScriptEntity(150, 0, false) {
    getProperties().add(new KyAudioReverbIndexProperty("Reverb", m_reverbIndex));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", m_initiallyActive));
    addInput("Activate", KyRetVal::kNone, KyParamDecl(), &KyAudioReverbEntity::onActivate);
    addInput("Deactivate", KyRetVal::kNone, KyParamDecl(), &KyAudioReverbEntity::onDeactivate);
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    // The lambda holds a bare this, so it must not run once the entity is gone. The virtual
    // drawLayout is resolved when the lambda is called, which lets this base constructor install
    // it before the derived shape exists.
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
}

KyMatrix KyAudioReverbEntity::scaledWorld(const KyVector3& ratios) const {
    const KyTransformComponent* t = getTransform();
    KyMatrix diag = KyMatrix::kIdentity;
    // The ratio and the world scale share one diagonal entry: ratio 0.8 with scale 5 stretches
    // that axis by 4. The diagonal stands on the left of the product, so it applies along the
    // entity's own axes before the world transform.
    for (int axis = 0; axis < 3; ++axis) diag[axis][axis] = ratios[axis] * t->getWorldScale()[axis];
    return diag * t->getWorldTransform();
}

KyRetVal KyAudioReverbEntity::onActivate(const KyParams&) {
    KyAudio* audio = KyAudio::instance();
    // Without a KyAudio the flag stays false, so a later "Activate" can still register the zone.
    if (!m_registered && audio) {
        audio->addReverb(this);
        m_registered = true;
    }
    return KyRetVal::none();
}

KyRetVal KyAudioReverbEntity::onDeactivate(const KyParams&) {
    if (m_registered) {
        // The flag is cleared even when KyAudio is already gone, since there is no list left to
        // leave.
        if (KyAudio* audio = KyAudio::instance()) audio->removeReverb(this);
        m_registered = false;
    }
    return KyRetVal::none();
}

void KyAudioReverbEntity::onPostLoad() {
    if (m_initiallyActive && !m_registered) onActivate(KyParams());
}

void KyAudioReverbEntity::onPreRelease() {
    if (m_registered) onDeactivate(KyParams());
}

KyVector3 KyAudioReverbEntity::toZone(const KyVector3& position) const {
    const KyTransformComponent* t = getTransform();
    const KyMatrix& world = t->getWorldTransform();
    const KyVector3 d = position - world.getTranslation();
    const KyVector3& scale = t->getWorldScale();
    KyVector3 out;
    for (int axis = 0; axis < 3; ++axis) {
        // Each row is normalised so that only its direction counts; the size comes from the world
        // scale alone. With scale 4, a point 2 units along the axis gives 2 / 4 = 0.5, and the
        // face lies at 1. An axis of zero scale reads 0, as if centred, instead of dividing by
        // zero.
        KyVector3 unit = world.getRow(axis);
        const float len = std::sqrt(dot(unit, unit));
        if (len > 0.0f) unit = unit / len;
        out[axis] = scale[axis] != 0.0f ? dot(d, unit) / scale[axis] : 0.0f;
    }
    return out;
}

KyEntity* KyAudioReverbBoxEntity::create(const char*) { return new (std::nothrow) KyAudioReverbBoxEntity(); }

KyAudioReverbBoxEntity::KyAudioReverbBoxEntity() {
    getProperties().add(new KyPercentageProperty("Inner Ratio X %", m_inner[0]));
    getProperties().add(new KyPercentageProperty("Inner Ratio Y %", m_inner[1]));
    getProperties().add(new KyPercentageProperty("Inner Ratio Z %", m_inner[2]));
}

float KyAudioReverbBoxEntity::getWeight(const KyVector3& position) const {
    const KyVector3 z = toZone(position);
    float weight = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float a = std::fabs(z[axis]);
        if (a > 1.0f) return 0.0f;
        // With inner ratio 0.8, a coordinate of 0.9 gives (0.9 - 1) / (0.8 - 1) = 0.5, and two
        // such axes give 0.25. At an inner ratio of 1 the early return above leaves no value that
        // enters this branch, so the divisor is never zero.
        if (a > m_inner[axis]) weight *= (a - 1.0f) / (m_inner[axis] - 1.0f);
    }
    return weight;
}

void KyAudioReverbBoxEntity::drawLayout(const Ky3dLayoutDrawParams& params) const {
    const auto& draw = KyLayoutDraw::hooks().drawAabbLines;
    if (!params.draw || !params.camera) return;
    const KyAabb& bounds = getLayout()->getLocalBounds();
    const KyMatrix core = scaledWorld(KyVector3(m_inner[0], m_inner[1], m_inner[2]));
    draw(KyColor(0, 255, 0, 255).toWord(), bounds.min, bounds.max, core * params.camera->getViewProjection());
}

KyEntity* KyAudioReverbEllipseEntity::create(const char*) { return new (std::nothrow) KyAudioReverbEllipseEntity(); }

KyAudioReverbEllipseEntity::KyAudioReverbEllipseEntity() {
    getProperties().add(new KyPercentageProperty("Inner Radius %", m_innerRadius));
}

float KyAudioReverbEllipseEntity::getWeight(const KyVector3& position) const {
    const KyVector3 z = toZone(position);
    const float q = dot(z, z);
    // Testing the squared length settles outside points without a square root. It also keeps r
    // below 1, so an inner radius of 1 never reaches the division. For z = (0.54, 0.72, 0), q is
    // 0.81, r is 0.9 and radius 0.8 gives weight 0.5.
    if (q >= 1.0f) return 0.0f;
    const float r = std::sqrt(q);
    return r >= m_innerRadius ? (r - 1.0f) / (m_innerRadius - 1.0f) : 1.0f;
}

void KyAudioReverbEllipseEntity::drawLayout(const Ky3dLayoutDrawParams& params) const {
    const auto& draw = KyLayoutDraw::hooks().drawSphereLines;
    if (!params.draw || !params.camera) return;
    const KyMatrix& viewProjection = params.camera->getViewProjection();
    draw(KyColor(64, 255, 64, 255).toWord(), 1.0f, 16, 16, scaledWorld(KyVector3(1, 1, 1)) * viewProjection);
    const KyMatrix core = scaledWorld(KyVector3(m_innerRadius, m_innerRadius, m_innerRadius));
    draw(KyColor(255, 64, 64, 255).toWord(), 1.0f, 16, 16, core * viewProjection);
}
