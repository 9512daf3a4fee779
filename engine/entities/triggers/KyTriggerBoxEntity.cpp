/*
 * Reports each matching instigator whose signed distance to the box changed sign between the
 * previous and the current record values, with the frame, mask test and distance taken from the
 * base class.
 */
#include "KyTriggerBoxEntity.h"

#include <new>

const KyTypeRecord KyTriggerBoxEntity::kTypeRecord{"KyTriggerBoxEntity", &KyTriggerEntity::kTypeRecord};

KyEntity* KyTriggerBoxEntity::create() { return new (std::nothrow) KyTriggerBoxEntity(); }

void KyTriggerBoxEntity::testInstigators(const KyArray<Instigator>& records) {
    const Frame f = getFrame();
    for (int32_t i = 0; i < records.size(); ++i) {
        const Instigator& r = records[i];
        if (!matches(r)) continue;
        float before = boxDistance(f, r.previousPosition, r.previousRadius);
        float now = boxDistance(f, r.currentPosition, r.currentRadius);
        // A distance of 0 counts as outside: 0.5 to -0.2 and 0 to -0.2 enter, 0 to 0.3 does
        // nothing. The product test also drops NaN distances.
        if (before * now <= 0.0f && (before < 0.0f) != (now < 0.0f))
            if (!report(r, now < 0.0f)) return;
    }
}
