/*
 * Keeps the property values directly in the wave's own description record, so creating and
 * modifying the wave both hand over the same m_desc.
 */
#include "KyInfinitePointWaveEntity.h"

#include "KyWater.h"


const KyTypeRecord KyInfinitePointWaveEntity::kTypeRecord{"KyInfinitePointWaveEntity", &KyEntity::kTypeRecord};

KyInfinitePointWaveEntity::KyInfinitePointWaveEntity() : KyWaveEntity(true, kEditPosition) {
    addFloat("Magnitude", m_desc.magnitude);
    addFloat("Range Start", m_desc.rangeStart);
    addFloat("Range End", m_desc.rangeEnd);
    addFloat("Speed", m_desc.speed);
    addFloat("Frequency", m_desc.frequency);
    addFloat("Foaminess", m_desc.foaminess);
    setLayoutBounds({-1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f});
}

KyWaterWave* KyInfinitePointWaveEntity::makeWave(KyWater& water) {
    m_desc.position = worldPosition();
    return water.createInfinitePointWave(m_desc);
}

// The position in m_desc is still the one makeWave stored, so a modify changes the ring's shape
// but not its centre.
void KyInfinitePointWaveEntity::modifyWave() { wave<KyWaterInfinitePointWave>()->modify(m_desc); }

void KyInfinitePointWaveEntity::updateLayoutBounds() {
    // The ring reaches rangeEnd in every direction: 20 gives a flat square from -20 to 20.
    const float r = m_desc.rangeEnd;
    setLayoutBounds({-r, -r, 0.0f}, {r, r, 0.0f});
}

void KyInfinitePointWaveEntity::drawSelected(const Ky3dLayoutDrawParams& params) {
    drawRangeCylinders(m_desc.rangeStart, m_desc.rangeEnd, m_desc.magnitude, worldFrame(params));
}
