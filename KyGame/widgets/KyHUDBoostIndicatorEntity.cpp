/*
 * Narrows an inherited HUD picture down to the moments when a boost hint is useful. Post-load
 * fixes the viewport and the method mask that drawing relies on. After that, each draw asks for a
 * flash factor, which is 0 when a condition fails, and multiplies it into the alpha handed to the
 * base image.
 */
#include "KyHUDBoostIndicatorEntity.h"

#include "KyBasicProperty.h"
#include "KyBitFieldProperty.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyGameTextEntity.h"
#include "KyHUDBoat.h"
#include "KySys.h"

const KyTypeRecord KyHUDBoostIndicatorEntity::kTypeRecord{"KyHUDBoostIndicatorEntity", &KyUIImageEntity::kTypeRecord};

KyHUDBoostIndicatorEntity::KyHUDBoostIndicatorEntity() {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    KyProperties& p = getProperties();
    p.add(new Float("Alpha1", m_alpha1));
    p.add(new Float("Alpha2", m_alpha2));
    p.add(new Float("FlashRate", m_flashRate));
    p.add(new KyBitFieldProperty("Enable for Tilt", m_enableMask, 4));
    p.add(new KyBitFieldProperty("Enable for TouchA", m_enableMask, 8));
    p.add(new KyBitFieldProperty("Enable for TouchB", m_enableMask, 16));
    p.add(new KyBitFieldProperty("Enable for GamePad", m_enableMask, 1));
    p.add(new KyBitFieldProperty("Enable for Keyboard", m_enableMask, 2));
}

void KyHUDBoostIndicatorEntity::onPostLoad() {
    m_viewport = KyHUDBoat::findViewport(this);
    m_effectiveMask = m_enableMask;
    // The default mask 28 is 4 + 8 + 16, all touch bits, so without a touch screen it becomes 0
    // and the hint stays hidden for every method.
    const KySys* sys = KySys::instance();
    if (!sys || !sys->touchPresent) m_effectiveMask &= ~kTouchBits;
}

float KyHUDBoostIndicatorEntity::getIndicatorAlpha() const {
    const KyBoatManager* manager = KyBoatManager::instance();
    if (!manager || manager->getLocalHumanBoats().size() != 1) return 0.0f;
    const int32_t method = KyGameTextEntity::activeControlMethod();
    // The range test comes first because shifting by a negative count or by 32 and more is
    // undefined. Method 3 tests bit 8.
    if (method < 0 || method >= 32 || !(m_effectiveMask & (1u << method))) return 0.0f;
    const KyBoatEntity* boat = KyHUDBoat::get(m_viewport);
    if (!boat || !(boat->getBoostEnergy() > 0.0f)) return 0.0f;
    return KyHUDBoat::flashAlpha(m_alpha1, m_alpha2, m_flashRate, boat->getFullEnergyTime());
}

void KyHUDBoostIndicatorEntity::drawImage(float alpha) {
    const float flash = getIndicatorAlpha();
    if (flash > 0.0f) KyUIImageEntity::drawImage(alpha * flash);
}

// Calls the base draw directly, past the override above, so the layout shows the picture without a
// boat or boost.
void KyHUDBoostIndicatorEntity::drawLayout(bool) { KyUIImageEntity::drawImage(1.0f); }
