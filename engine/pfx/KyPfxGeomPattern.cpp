/*
 * Defines a particle pattern that draws copies of a static model. Loading fills the members bound
 * to its properties, and onLoaded then hands the model name and rejection scale to the shared
 * model instance. Running instances and particles are built in memory the caller supplies, and
 * fadeAt is asked for each particle's visibility.
 */
#include "KyPfxGeomPattern.h"

#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyPfxGeomPatternInstance.h"
#include "KyStaticModelInstance.h"

#include <new>

const KyTypeRecord KyPfxGeomPattern::kTypeRecord{"KyPfxGeomPattern", &KyPfxPattern::kTypeRecord};

namespace {
using KyPfxGeomFloat = KyBasicProperty<float, KyProperty::kFloat>;

// 0 at or below `from`, 1 at or above `to`, linear between.
float pfxGeomRamp(float d, float from, float to) {
    // These two tests also cover equal limits, so the division runs only when from < d < to and
    // never divides by zero.
    if (d <= from) return 0.0f;
    if (d >= to) return 1.0f;
    return (d - from) / (to - from);
}
}  // namespace

// The model instance exists before any name is loaded, so getModel can always dereference it.
KyPfxGeomPattern::KyPfxGeomPattern() : m_model(std::make_unique<KyStaticModelInstance>()) {
    KyProperties& p = m_properties;
    p.add(new KyAssetNameProperty("KyStaticModelAsset", "Model Asset", m_modelAsset));
    p.add(new KyPfxGeomFloat("Rejection Scale Modifier", m_rejectionScale));
    p.add(new KyPfxGeomFloat("Near Fade Min", m_fades.nearMin));
    p.add(new KyPfxGeomFloat("Near Fade Max", m_fades.nearMax));
    p.add(new KyPfxGeomFloat("Far Fade Min", m_fades.farMin));
    p.add(new KyPfxGeomFloat("Far Fade Max", m_fades.farMax));
}

// Defined here because unique_ptr needs the complete KyStaticModelInstance type to delete it.
KyPfxGeomPattern::~KyPfxGeomPattern() = default;

void KyPfxGeomPattern::onLoaded() {
    m_model->setModelAsset(m_modelAsset);
    m_model->rejectionScale = m_rejectionScale;
}

// Must stay the size of the class constructInstance builds; a subclass with another instance type
// overrides both.
size_t KyPfxGeomPattern::getInstanceSize() const { return sizeof(KyPfxGeomPatternInstance); }

KyPfxPatternInstance* KyPfxGeomPattern::constructInstance(void* memory) const {
    return new (memory) KyPfxGeomPatternInstance();
}

KyPfxParticle* KyPfxGeomPattern::constructParticle(void* memory) const { return new (memory) KyPfxGeomParticle(); }

float KyPfxGeomPattern::fadeAt(float distance) const {
    // With near 1 to 3 and far 10 to 20, distance 2 gives 0.5 x 1 and distance 15 gives 1 x 0.5.
    const float near = pfxGeomRamp(distance, m_fades.nearMin, m_fades.nearMax);
    const float far = pfxGeomRamp(distance, m_fades.farMin, m_fades.farMax);
    return (1.0f - far) * near;
}
