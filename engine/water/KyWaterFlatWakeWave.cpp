/*
 * Leaves foam along a segment between a tail node and a head node. The tail starts as the first
 * node while update replaces the head, and tick ages the pair through the helpers of
 * KyWaterWakeWave. getSurfaceData uses the same helpers to turn a vertex position into foam.
 */
#include "KyWaterFlatWakeWave.h"

#include "KyWater.h"
#include "KyWaterWaveDebugDraw.h"
#include "KyWaterWaveEval.h"

// Head and tail start as the same node, so the segment has no length until update supplies another
// head.
KyWaterFlatWakeWave::KyWaterFlatWakeWave(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& first)
    : KyWaterWave(0), m_desc(desc), m_head(first), m_tail(first) {
    wakeKind = WakeKind::kFlat;
    updateBounds();
}

void KyWaterFlatWakeWave::update(const KyWaterWakeWaveParams& node) {
    m_head = node;
    // Recomputed from both nodes before the rebind, because moving the head changes the extent.
    updateBounds();
    if (KyWater* water = KyWater::instance()) water->rebindWave(this);
}

void KyWaterFlatWakeWave::updateBounds() { KyWaterWakeWave::setBounds(*this, m_tail, m_head); }

bool KyWaterFlatWakeWave::tick(float dt) { return KyWaterWakeWave::ageTick(m_tail, m_head, dt, refCount); }

void KyWaterFlatWakeWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    // Physics queries leave here, so the empty physics callback below only completes the call to
    // run.
    if (!params.renderLayout) return;
    KyWaterWaveEval::run(
        params,
        [&](KyWaterRenderVertex& v) {
            KyWaterWakeSample s;
            float k;
            // The order matters: sample fills s, and fade then reads s.node and sets k. Neither is
            // used if its call fails.
            if (!KyWaterWakeWave::sample(m_desc, m_tail, m_head, v.x, v.y, s) || !KyWaterWakeWave::fade(s.node, k))
                return;
            v.foam += KyWaterWakeWave::foam(m_desc, s, k);
        },
        [](KyWaterPhysicsVertex&) {});
}

void KyWaterFlatWakeWave::debugDraw2d() const {
    KyWaterWaveDebugDraw::wake2d(m_desc, m_head, m_tail, refCount >= 2);
}

void KyWaterFlatWakeWave::debugDraw3d(const KyCamera& camera) const {
    KyWaterWaveDebugDraw::wake3d(m_desc, m_head, m_tail, refCount >= 2, camera);
}
