/*
 * Sets up what the transitions have in common: durations and behavior as properties and, where the
 * owner has a script component, two plugs that start a transition by force. The movement itself is
 * left to the derived class.
 */
#include "KyTransitionBaseComponent.h"

#include "KyBasicProperty.h"
#include "KyEntity.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"

namespace {
const KyStaticIntEnumProperty::Entry kKyTransitionBehaviorChoices[] = {
    {"Automatic", KyTransitionBaseComponent::kAutomatic},
    {"Manual In", KyTransitionBaseComponent::kManualIn},
    {"Manual Out", KyTransitionBaseComponent::kManualOut},
    {nullptr, 0},
};
}  // namespace

const KyTypeRecord KyTransitionBaseComponent::kTypeRecord{"KyTransitionBaseComponent", &KyComponent::kTypeRecord};

KyTransitionBaseComponent::KyTransitionBaseComponent(KyEntity* owner) : KyComponent(owner) {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Duration In", m_durationIn));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Duration Out", m_durationOut));
    m_properties.add(new KyStaticIntEnumProperty("Behavior", m_behavior, kKyTransitionBehaviorChoices));
    // Looked up only here, so the script component has to be on the owner before this one is
    // constructed; one added later gets no plugs from it.
    KyScriptComponent* script = owner ? owner->getComponent<KyScriptComponent>() : nullptr;
    if (!script) return;
    // The lambda keeps this pointer, so the plug must not fire after the component is gone. The
    // virtual call is made when the plug fires, not during construction, and so reaches the
    // derived class.
    script->addInputPlug("TransitionIn", KyParamDecl(), [this](const KyParams&) {
        transitionIn(true);
        return KyRetVal::none();
    });
    script->addInputPlug("TransitionOut", KyParamDecl(), [this](const KyParams&) {
        transitionOut(true);
        return KyRetVal::none();
    });
}
