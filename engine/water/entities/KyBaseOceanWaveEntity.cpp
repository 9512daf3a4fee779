/*
 * Registers the settings shared by the ocean wave entities, and starts or stops the wave from
 * script plugs or after loading. The wave itself comes from a subclass, which calls fillBaseDesc()
 * and adds its own placement to the record.
 */
#include "KyBaseOceanWaveEntity.h"

#include "KyBasicProperty.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"

namespace {
// The null name ends the list; the table is passed on without a separate count.
const KyStaticIntEnumProperty::Entry kComplexityChoices[] = {
    {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}, {nullptr, 0},
};
}  // namespace

const KyTypeRecord KyBaseOceanWaveEntity::kTypeRecord{"KyBaseOceanWaveEntity", &KyEntity::kTypeRecord};

KyBaseOceanWaveEntity::KyBaseOceanWaveEntity(bool withLayout, uint32_t editMask) : KyWaveEntity(withLayout, editMask) {
    // Has to be set before the plugs below are added through it. Their lambdas keep this entity's
    // address, so they must not run after it is gone.
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    addBool("Initially Active", m_initiallyActive);
    getProperties().add(new KyStaticIntEnumProperty("Complexity", m_complexity, kComplexityChoices));
    // The stored name is "Bin Siz"; saved levels use it.
    addFloat("Bin Siz", m_binSize);
    addAngle("Wave Direction", m_waveDirection);
    addFloat("Gravity", m_gravity);
    addFloat("Wind Speed", m_windSpeed);
    addFloat("Directional Power", m_directionalPower);
    addFloat("Suppression Wave Length", m_suppressionWaveLength);
    addFloat("Height Multiplier", m_heightMultiplier);
    addBool("Foam Enabled", m_foamEnabled);
    addFloat("Foam Rate", m_foamRate);
    getProperties().add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Foam Scale", m_foamScale));
    getProperties().add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Foam Range", m_foamRange));
    addFloat("Motion XY", m_motion);
    m_script->addInputPlug("Start", KyParamDecl(), [this](const KyParams&) {
        createWave();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Stop", KyParamDecl(), [this](const KyParams&) {
        destroyWave();
        return KyRetVal::none();
    });
}

void KyBaseOceanWaveEntity::onPostLoad() {
    // Creation cannot happen in the constructor above, where the subclass that supplies makeWave()
    // is not built yet.
    if (m_initiallyActive) createWave();
}

// Writes the shared fields only, so a position or extent already in the caller's record is left
// alone.
void KyBaseOceanWaveEntity::fillBaseDesc(KyWaterBaseOceanWaveDesc& d) const {
    d.complexity = m_complexity;
    d.worldSize = m_binSize;
    d.waveDirection = m_waveDirection;
    d.gravity = m_gravity;
    d.windSpeed = m_windSpeed;
    d.directionalPower = m_directionalPower;
    d.suppressionWaveLength = m_suppressionWaveLength;
    d.heightMultiplier = m_heightMultiplier;
    d.foamEnabled = m_foamEnabled;
    d.foamRate = m_foamRate;
    d.foamScale = m_foamScale;
    d.foamRange = m_foamRange;
    d.motion = m_motion;
}
