/*
 * Turns the motion's velocity into a chain of wake segments. Each motion update moves the entity,
 * builds a node with makeNode, drags the current segment's head to it and, once that segment is
 * old enough, begins the next one. The entity holds a reference to the current segment only;
 * m_made watches all of them weakly, so that releaseSegments can still find those already let go.
 */
#include "KyWakeWaveEntity.h"

#include "KyMotionComponent.h"
#include "KyScriptComponent.h"
#include "KyWater.h"

#include <algorithm>
#include <cmath>

const KyTypeRecord KyWakeWaveEntity::kTypeRecord{"KyWakeWaveEntity", &KyEntity::kTypeRecord};

KyWakeWaveEntity::KyWakeWaveEntity() : KyWaveEntity(false, 0x1ffu) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_motion = addComponent(new KyMotionComponent(this, this));
    addFloat("Emission Rate", m_emissionRate);
    addFloat("Min Emission Speed", m_minEmissionSpeed);
    addFloat("Max Emission Speed", m_maxEmissionSpeed);
    addPercentage("Range Start Ratio %", m_desc.rangeStartRatio);
    addPercentage("Range End Ratio %", m_desc.rangeEndRatio);
    addFloat("Magnitude", m_magnitude);
    addFloat("Falloff Time", m_falloffTime);
    addFloat("DecayTime", m_decayTime);
    addFloat("Range", m_range);
    addFloat("Speed", m_speed);
    addFloat("Frequency", m_frequency);
    m_desc.physicsHeightScale = 1.0f;
}

KyWakeWaveEntity::~KyWakeWaveEntity() { releaseSegments(); }

KyWaterWakeWaveParams KyWakeWaveEntity::makeNode(const KyVector3& position, const KyVector3& velocity) const {
    KyWaterWakeWaveParams node;
    node.position = position;
    const float h = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    // At rest the direction stays a zero vector, which avoids dividing by zero.
    node.direction = h > 0.0f ? KyVector2(velocity.x / h, velocity.y / h) : KyVector2(velocity.x, velocity.y);
    const float span = m_maxEmissionSpeed - m_minEmissionSpeed;
    // With the default limits 0 and 1, a horizontal speed of 0.25 gives ratio 0.25 and so
    // magnitude 0.0625, falloff time 0.5 and range 2.5.
    float ratio = (h - m_minEmissionSpeed) / span;
    // A zero span makes the wake all or nothing at the threshold.
    if (std::isnan(ratio)) ratio = 0.0f;
    // With a zero span the division gives plus or minus infinity, which clamps to 1 or 0. Exactly
    // at the threshold it gives NaN, which clamp would let through, hence the test before it.
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    node.magnitude = ratio * m_magnitude;
    node.falloffTime = ratio * m_falloffTime;
    node.decayTime = ratio * m_decayTime;
    node.range = ratio * m_range;
    const float speed = ratio * m_speed;
    node.speed = speed > kMinSpeed ? speed : kMinSpeed;
    node.frequency = m_frequency;
    node.age = 0.0f;
    return node;
}

void KyWakeWaveEntity::onMotionUpdate() {
    getTransform()->setWorldTransform(m_motion->transform, true);
    const KyWaterWakeWaveParams node = makeNode(m_motion->transform.getTranslation(), m_motion->linearVelocity);
    if (KyWaterWakeWave* segment = getSegment()) {
        // The head is moved before the age test, so a finished segment ends at the very node where
        // the next one starts and the wake has no gap.
        segment->update(node);
        // A rate of 4 replaces the segment once its tail is 0.25 seconds old. A rate of 0 gives
        // infinity, so the segment is never replaced here.
        if (1.0f / m_emissionRate > segment->getTailNode().age) return;
        forgetSegment();
    }
    KyWater* water = KyWater::instance();
    if (!water) return;
    KyWaterWakeWave* segment = water->createWakeWave(m_desc, node);
    holdWave(segment);
    // Segments that died are forgotten before a new one is watched.
    m_made.erase(std::remove_if(m_made.begin(), m_made.end(), [](const auto& w) { return !w->get(); }),
                 m_made.end());
    m_made.push_back(std::make_unique<KyWeakRef<KyWaterWakeWave>>(segment));
}

void KyWakeWaveEntity::onMotionDeactivate(KyEntity*) { forgetSegment(); }

// Gives back the entity's reference only. The segment stays in m_made, where releaseSegments can
// still reach it.
void KyWakeWaveEntity::forgetSegment() {
    // The manager keeps the segment until it has faded.
    if (KyWaterWave* segment = takeWave()) segment->removeRef();
}

int32_t KyWakeWaveEntity::getLiveSegmentCount() const {
    int32_t n = 0;
    for (const auto& w : m_made) n += w->get() ? 1 : 0;
    return n;
}

void KyWakeWaveEntity::releaseSegments() {
    // The current segment is in m_made too, so after its reference is dropped the loop below
    // removes it with the others.
    forgetSegment();
    KyWater* water = KyWater::instance();
    for (const auto& w : m_made)
        if (KyWaterWakeWave* segment = w->get(); segment && water) water->removeWave(segment);
    m_made.clear();
}
