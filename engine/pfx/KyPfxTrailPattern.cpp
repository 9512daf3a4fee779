/*
 * Holds the settings of a trail and derives from them what its running instances need each tick.
 * The constructor ties the named properties to the fields of m_params, which getSpawnRate and
 * fadeAt then read afresh on each call. Instances and points are built in memory that the caller
 * provides, sized by the matching size getters.
 */
#include "KyPfxTrailPattern.h"

#include "KyBasicProperty.h"
#include "KyPfxTrailPatternInstance.h"
#include "KyStaticIntEnumProperty.h"
#include "KyTextureAsset.h"

#include <cmath>
#include <new>

const KyTypeRecord KyPfxTrailPattern::kTypeRecord{"KyPfxTrailPattern", &KyPfxPattern::kTypeRecord};

namespace {
// The null entry ends the table, so new choices go before it.
const KyStaticIntEnumProperty::Entry kPfxTrailTypes[] = {
    {"2D Trail", KyPfxTrailPattern::k2dTrail}, {"3D Ribbon", KyPfxTrailPattern::k3dRibbon}, {nullptr, 0}};
const KyStaticIntEnumProperty::Entry kPfxTrailBlendModes[] = {
    {"Additive", KyPfxTrailPattern::kAdditive}, {"Modulate", KyPfxTrailPattern::kModulate}, {nullptr, 0}};
const KyStaticIntEnumProperty::Entry kPfxTrailSortings[] = {{"Above Water", KyPfxTrailPattern::kAboveWater},
                                                            {"Below Water", KyPfxTrailPattern::kBelowWater},
                                                            {"UI", KyPfxTrailPattern::kUi},
                                                            {nullptr, 0}};
using KyPfxTrailFloat = KyBasicProperty<float, KyProperty::kFloat>;

// numerator / divisor limited to [0, 1]; a zero divisor counts as 1, or as 0
// when the numerator is negative.
float pfxTrailRamp(float numerator, float divisor) {
    if (divisor == 0.0f) return numerator < 0.0f ? 0.0f : 1.0f;
    // With a divisor of 0.5, a numerator of 0.2 gives 0.4 and one of 0.8 is cut to 1.
    const float r = numerator / divisor;
    return r < 0.0f ? 0.0f : r > 1.0f ? 1.0f : r;
}
}  // namespace

KyPfxTrailPattern::KyPfxTrailPattern() {
    KyProperties& p = m_properties;
    Params& v = m_params;
    p.add(new KyStaticIntEnumProperty("Trail Type", v.trailType, kPfxTrailTypes));
    p.add(new KyPfxTrailFloat("Lifespan", v.lifespan));
    p.add(new KyPfxTrailFloat("Fade In Time", v.fadeInTime));
    p.add(new KyPfxTrailFloat("Fade Out Start Time", v.fadeOutStartTime));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", v.color));
    p.add(new KyPfxTrailFloat("Width", v.width));
    p.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Linear Velocity", v.linearVelocity));
    p.add(new KyPfxTrailFloat("Spawn Distance", v.spawnDistance));
    // Kept in a member because getTexture asks this property for the loaded asset.
    m_textureProperty = p.add(new KyAssetProperty<KyTextureAsset>("Texture Asset", m_texture));
    p.add(new KyPfxTrailFloat("Tex Coord Rate", v.texCoordRate));
    p.add(new KyStaticIntEnumProperty("Blend Mode", v.blendMode, kPfxTrailBlendModes));
    p.add(new KyStaticIntEnumProperty("Sorting", v.sorting, kPfxTrailSortings));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Softness Enabled", v.softnessEnabled));
    p.add(new KyPfxTrailFloat("Softness Amount", v.softnessAmount));
}

size_t KyPfxTrailPattern::getInstanceSize() const { return sizeof(KyPfxTrailPatternInstance); }

KyPfxPatternInstance* KyPfxTrailPattern::constructInstance(void* memory) const {
    return new (memory) KyPfxTrailPatternInstance();
}

KyPfxParticle* KyPfxTrailPattern::constructParticle(void* memory) const { return new (memory) KyPfxTrailParticle(); }

float KyPfxTrailPattern::getSpawnRate() const {
    // Written as a negated test so that a NaN lifespan also gives 0.
    if (!(m_params.lifespan > 0.0f)) return 0.0f;
    // 100 points over 2 seconds give 50 a second. A tiny lifespan can push the quotient to
    // infinity, which the next line turns into 0.
    const float rate = float(getMaxParticleCount()) / m_params.lifespan;
    return std::isfinite(rate) ? rate : 0.0f;
}

float KyPfxTrailPattern::fadeAt(float age) const {
    const Params& v = m_params;
    // A lifespan of 2 with a fade-out start of 1.5 leaves 0.5 seconds, so age 1.75 gives 0.25 /
    // 0.5 = 0.5. Past the lifespan the numerator turns negative and the alpha is 0, which is what
    // lets dropTail free old points.
    const float fadeOut = std::fmax(v.lifespan - v.fadeOutStartTime, 0.0f);
    const float in = pfxTrailRamp(age, v.fadeInTime);
    const float out = pfxTrailRamp(v.lifespan - age, fadeOut);
    return std::fmin(in, out) * (float(v.color.a) / 255.0f);
}
