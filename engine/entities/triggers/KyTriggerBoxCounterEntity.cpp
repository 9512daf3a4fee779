/*
 * Recounts the matching instigators on every test and fires only when the total crosses
 * m_threshold. The previous positions in the records are not used; the stored count is the only
 * memory between tests.
 */
#include "KyTriggerBoxCounterEntity.h"

#include "KyBasicProperty.h"

#include <cmath>
#include <new>

const KyTypeRecord KyTriggerBoxCounterEntity::kTypeRecord{"KyTriggerBoxCounterEntity",
                                                          &KyTriggerBoxEntity::kTypeRecord};

KyEntity* KyTriggerBoxCounterEntity::create() { return new (std::nothrow) KyTriggerBoxCounterEntity(); }

KyTriggerBoxCounterEntity::KyTriggerBoxCounterEntity() {
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Threshold", m_threshold));
}

void KyTriggerBoxCounterEntity::testInstigators(const KyArray<Instigator>& records) {
    const Frame f = getFrame();
    const float reach = f.scale.length();
    int32_t count = 0;
    for (int32_t i = 0; i < records.size(); ++i) {
        const Instigator& r = records[i];
        if (!matches(r)) continue;
        // Both tests must pass, and near a corner this one is the stricter. With scale (1, 1, 1)
        // and radius 1 the limit is about 2.73, so a centre at (1.9, 1.9, 1.9), about 3.29 away,
        // is not counted although its box distance is -0.1.
        float limit = r.currentRadius + reach;
        if ((r.currentPosition - f.origin).lengthSquared() < limit * limit &&
            boxDistance(f, r.currentPosition, r.currentRadius) < 0.0f)
            ++count;
    }
    const int32_t stored = m_count;
    m_count = count;
    // With threshold 2, going from 1 to 3 fires "OnEnter" and from 3 to 1 "OnExit", while 2 to 3
    // fires nothing. A threshold of 0 or less is never crossed. Firing comes last because handlers
    // may destroy this trigger.
    if (count > stored && count >= m_threshold && stored < m_threshold)
        onTrigger(nullptr, true);
    else if (count < stored && count < m_threshold && stored >= m_threshold)
        onTrigger(nullptr, false);
}
