#include "KyAudioReverbEntity.h"

#include "KyAudioReverbIndexProperty.h"
#include "KyBasicProperty.h"
#include "KyPercentageProperty.h"

#include <cmath>
#include <new>

const KyTypeRecord KyAudioReverbEntity::kTypeRecord{"KyAudioReverbEntity", &KyEntity::kTypeRecord};
const KyTypeRecord KyAudioReverbBoxEntity::kTypeRecord{"KyAudioReverbBoxEntity", &KyAudioReverbEntity::kTypeRecord};
const KyTypeRecord KyAudioReverbEllipseEntity::kTypeRecord{"KyAudioReverbEllipseEntity",
                                                           &KyAudioReverbEntity::kTypeRecord};

KyAudioReverbEntity::KyAudioReverbEntity() : KyScriptEntity(150) {
    getProperties().add(new KyAudioReverbIndexProperty("Reverb", m_reverbIndex));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", m_initiallyActive));
    addInput("Activate", KyRetVal::kNone, KyParamDecl(), &KyAudioReverbEntity::onActivate);
    addInput("Deactivate", KyRetVal::kNone, KyParamDecl(), &KyAudioReverbEntity::onDeactivate);
}

KyRetVal KyAudioReverbEntity::onActivate(const KyParams&) {
    KyAudio* audio = KyAudio::instance();
    if (!m_registered && audio) {
        audio->addReverb(this);
        m_registered = true;
    }
    return KyRetVal::none();
}

KyRetVal KyAudioReverbEntity::onDeactivate(const KyParams&) {
    if (m_registered) {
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
        if (a > m_inner[axis]) weight *= (a - 1.0f) / (m_inner[axis] - 1.0f);
    }
    return weight;
}

KyEntity* KyAudioReverbEllipseEntity::create(const char*) { return new (std::nothrow) KyAudioReverbEllipseEntity(); }

KyAudioReverbEllipseEntity::KyAudioReverbEllipseEntity() {
    getProperties().add(new KyPercentageProperty("Inner Radius %", m_innerRadius));
}

float KyAudioReverbEllipseEntity::getWeight(const KyVector3& position) const {
    const KyVector3 z = toZone(position);
    const float q = dot(z, z);
    if (q >= 1.0f) return 0.0f;
    const float r = std::sqrt(q);
    return r >= m_innerRadius ? (r - 1.0f) / (m_innerRadius - 1.0f) : 1.0f;
}
