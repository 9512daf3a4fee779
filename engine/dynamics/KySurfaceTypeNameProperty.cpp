/*
 * Asks KyDynamics for the surface names on each call and caches none, so the index is checked
 * against the current count every time.
 */
#include "KySurfaceTypeNameProperty.h"

#include "KyDynamics.h"

int32_t KySurfaceTypeNameProperty::getChoiceCount() const {
    const KyDynamics* dynamics = KyDynamics::instance();
    return dynamics ? int32_t(dynamics->getSurfaceTypeNames().size()) : 0;
}

std::string KySurfaceTypeNameProperty::getChoice(int32_t index) const {
    const KyDynamics* dynamics = KyDynamics::instance();
    if (!dynamics || index < 0 || index >= getChoiceCount()) return "";
    return dynamics->getSurfaceTypeNames()[size_t(index)];
}
