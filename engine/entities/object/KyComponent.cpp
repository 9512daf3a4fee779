/*
 * Runs a component's property list first and its virtual hook second, in loading, saving and
 * capturing defaults alike. An onLoad override can thus rely on property values that are already
 * in place.
 */
#include "KyComponent.h"

#include "KyFastContainer.h"
#include "KyJsonContainer.h"

const KyTypeRecord KyComponent::kTypeRecord{"KyComponent", nullptr};

void KyComponent::load(const KyFastContainer& data) {
    m_properties.load(data["Properties"]);
    onLoad(data);
}

void KyComponent::save(KyJsonContainer& data) const {
    if (!m_properties.empty()) m_properties.save(data["Properties"]);
    onSave(data);
}

void KyComponent::captureDefaults() {
    m_properties.captureDefaults();
    onCaptureDefaults();
}
