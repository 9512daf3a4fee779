/*
 * Publishes the quad drawing values as named properties and builds the matching instance and
 * particle records in pool slots. The constructor ties each entry of Params to a property, and the
 * renderer later reads the values through getParams.
 */
#include "KyPfxQuadPattern.h"

#include "KyBasicProperty.h"
#include "KyPfxQuadPatternInstance.h"
#include "KyStaticIntEnumProperty.h"
#include "KyTextureAsset.h"

#include <new>

const KyTypeRecord KyPfxQuadPattern::kTypeRecord{"KyPfxQuadPattern", &KyPfxPattern::kTypeRecord};

namespace {
// The null name closes the table, so new modes go before it.
const KyStaticIntEnumProperty::Entry kPfxQuadBlendModes[] = {
    {"Additive", KyPfxQuadPattern::kAdditive}, {"Modulate", KyPfxQuadPattern::kModulate}, {nullptr, 0}};
const KyStaticIntEnumProperty::Entry kPfxQuadSortings[] = {{"Above Water", KyPfxQuadPattern::kAboveWater},
                                                           {"Below Water", KyPfxQuadPattern::kBelowWater},
                                                           {"UI", KyPfxQuadPattern::kUi},
                                                           {nullptr, 0}};
using KyPfxFloatProperty = KyBasicProperty<float, KyProperty::kFloat>;
using KyPfxIntProperty = KyBasicProperty<int, KyProperty::kInt>;
using KyPfxBoolProperty = KyBasicProperty<bool, KyProperty::kBool>;
}  // namespace

KyPfxQuadPattern::KyPfxQuadPattern() {
    KyProperties& p = m_properties;
    Params& v = m_params;
    // The property is kept as well as the name, because getTexture asks it for the loaded asset
    // without a null test; it must therefore be set during construction.
    m_textureProperty = p.add(new KyAssetProperty<KyTextureAsset>("Texture Asset", m_texture));
    p.add(new KyStaticIntEnumProperty("Blend Mode", v.blendMode, kPfxQuadBlendModes));
    p.add(new KyStaticIntEnumProperty("Sorting", v.sorting, kPfxQuadSortings));
    p.add(new KyPfxFloatProperty("Clip Threshold", v.clipThreshold));
    p.add(new KyPfxFloatProperty("Near Fade Min", v.nearFadeMin));
    p.add(new KyPfxFloatProperty("Near Fade Max", v.nearFadeMax));
    m_tileTextureProperty = p.add(new KyAssetProperty<KyTextureAsset>("Tile Texture Asset", m_tileTexture));
    p.add(new KyPfxFloatProperty("Tile Scroll Speed U", v.tileScrollSpeedU));
    p.add(new KyPfxFloatProperty("Tile Scroll Speed V", v.tileScrollSpeedV));
    p.add(new KyPfxFloatProperty("Tile Scroll Loop Time", v.tileScrollLoopTime));
    p.add(new KyPfxFloatProperty("Tile Scale", v.tileScale));
    p.add(new KyPfxFloatProperty("Max Stretch", v.maxStretch));
    p.add(new KyPfxBoolProperty("Fog Enabled", v.fogEnabled));
    p.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Center Offset", v.centerOffset));
    // The renderer counts a step count below 1 as 1, so 1 by 1 shows the whole texture.
    p.add(new KyPfxIntProperty("Step Count U", v.stepCountU));
    p.add(new KyPfxIntProperty("Step Count V", v.stepCountV));
    p.add(new KyPfxFloatProperty("Step Rate", v.stepRate));
    p.add(new KyPfxBoolProperty("Softness Enabled", v.softnessEnabled));
    p.add(new KyPfxFloatProperty("Softness Amount", v.softnessAmount));
}

// Defined here because the header only knows the instance class through its base, and sizeof needs
// the complete type.
size_t KyPfxQuadPattern::getInstanceSize() const { return sizeof(KyPfxQuadPatternInstance); }

KyPfxPatternInstance* KyPfxQuadPattern::constructInstance(void* memory) const {
    return new (memory) KyPfxQuadPatternInstance();
}

// Must build the same type whose size getParticleSize reports: the quad instance and the renderer
// cast the records to KyPfxQuadParticle without a check.
KyPfxParticle* KyPfxQuadPattern::constructParticle(void* memory) const { return new (memory) KyPfxQuadParticle(); }
