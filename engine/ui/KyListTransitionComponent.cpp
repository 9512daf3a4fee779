/*
 * Swaps the base's two duration properties for a pair bound to this class's own members, from
 * which the overridden duration methods choose by speed.
 */
#include "KyListTransitionComponent.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyListTransitionComponent::kTypeRecord{"KyListTransitionComponent",
                                                          &KyCustomTransitionComponent::kTypeRecord};

KyListTransitionComponent::KyListTransitionComponent(KyEntity* owner) : KyCustomTransitionComponent(owner) {
    for (const char* name : {"Duration In", "Duration Out"})
        if (KyProperty* p = m_properties.find(name)) m_properties.remove(p);
    // Member initialisers run before this body, so the properties start from 0.5 and 0.3.
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Duration", m_duration));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Duration Fast", m_durationFast));
}
