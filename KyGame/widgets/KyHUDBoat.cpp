/*
 * Finds an element's viewport and its boat, and computes the flash from time alone, so no state is
 * kept between calls.
 */
#include "KyHUDBoat.h"

#include "KyBoatManager.h"
#include "KyViewportContainerEntity.h"

#include <cmath>

int32_t KyHUDBoat::findViewport(const KyEntity* entity) {
    int32_t viewport = 0;
    KyViewportContainerEntity::findViewport(entity, viewport);
    return viewport;
}

KyBoatEntity* KyHUDBoat::get(int32_t viewport) {
    const KyBoatManager* manager = KyBoatManager::instance();
    return manager ? manager->getViewportTarget(viewport) : nullptr;
}

float KyHUDBoat::flashAlpha(float alpha1, float alpha2, float rate, float fullTime) {
    constexpr float kTwoPi = 6.2831853f;
    // Maps the sine to 0..1: alphas 0.2 and 1 start at 0.6 and peak a quarter period later.
    const float flash = (std::sin(kTwoPi * rate * fullTime) + 1.0f) * 0.5f;
    return alpha1 + flash * (alpha2 - alpha1);
}
