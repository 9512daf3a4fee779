/*
 * Emits a point wave on the water at each "Start" and keeps a counted reference to every wave in
 * m_waves. A reference is dropped by one of two paths: onPointWaveExpired when the wave runs out,
 * or onStop for those still held. Both take the wave out of m_waves before releasing it, so
 * neither can release it twice.
 */
#include "KyCinematicPointWaveActor.h"

#include "Ky3dLayoutDrawParams.h"
#include "KyAudioOneShot.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyWater.h"

#include <algorithm>

const KyTypeRecord KyCinematicPointWaveActor::kTypeRecord{"KyCinematicPointWaveActor", &KyCinematicActor::kTypeRecord};

KyCinematicPointWaveActor::KyCinematicPointWaveActor() {
    KyProperties& p = getProperties();
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    p.add(new Float("Falloff Time", m_desc.falloffTime));
    p.add(new Float("Magnitude", m_desc.magnitude));
    p.add(new Float("Range Start", m_desc.rangeStart));
    p.add(new Float("Range End", m_desc.rangeEnd));
    p.add(new Float("Speed", m_desc.speed));
    p.add(new Float("Frequency", m_desc.frequency));
    p.add(new Float("Foaminess", m_desc.foaminess));
    getEventMap().registerHandler("Start", [this](const KyParams&) { emit(); });
}

// Waves must not call back into an actor that has gone.
KyCinematicPointWaveActor::~KyCinematicPointWaveActor() { onStop(); }

void KyCinematicPointWaveActor::emit() {
    KyWater* water = KyWater::instance();
    if (!water) return;
    // The other fields come from the properties; only the position is refreshed for each wave.
    m_desc.position = getWorldPosition();
    KyWaterPointWave* wave = water->createPointWave(m_desc);
    if (!wave) return;
    wave->setCallback(this);
    m_waves.push_back(wave);
}

void KyCinematicPointWaveActor::onPointWaveExpired(KyWaterPointWave* wave) {
    // The search tells whether this actor still holds the wave; only then is there a reference to
    // give up.
    const auto end = std::remove(m_waves.begin(), m_waves.end(), wave);
    const bool held = end != m_waves.end();
    m_waves.erase(end, m_waves.end());
    // The water's own reference keeps the wave alive until its tick returns.
    if (held) wave->removeRef();
}

void KyCinematicPointWaveActor::onStop() {
    KyWater* water = KyWater::instance();
    std::vector<KyWaterPointWave*> waves;
    // Emptying m_waves first means an expiry call during the loop would find nothing to release.
    waves.swap(m_waves);
    for (KyWaterPointWave* wave : waves) {
        // The callback goes before the removal, and the reference last, because removeWave still
        // needs the wave. Without a water instance the references are dropped all the same.
        wave->setCallback(nullptr);
        if (water) water->removeWave(wave);
        wave->removeRef();
    }
}

void KyCinematicPointWaveActor::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (!params.camera) return;
    // Flattened spheres stand for the rings on the water.
    KyMatrix flat;
    // A zero z scale presses the sphere into its xy plane.
    flat.m[2][2] = 0.0f;
    flat.setTranslation(getWorldPosition());
    const KyMatrix mvp = flat * params.camera->getViewProjection();
    // An inner range of zero has no ring to show: a range from 0 to 10 draws the outer one alone.
    if (m_desc.rangeStart > 0.0f) drawDebugSphere(KyColor{80, 200, 255, 255}, m_desc.rangeStart, mvp);
    drawDebugSphere(KyColor{40, 100, 255, 255}, m_desc.rangeEnd, mvp);
}
