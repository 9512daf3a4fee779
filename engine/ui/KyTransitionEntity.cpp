/*
 * Gives a container entity a transition component of its own and feeds it the float carried by
 * each "OnUITick" event, which is what moves the transition on.
 */
#include "KyTransitionEntity.h"

#include "KyParams.h"
#include "KyTransitionComponent.h"

const KyTypeRecord KyTransitionEntity::kTypeRecord{"KyTransitionEntity", &KyEntity::kTypeRecord};

KyTransitionEntity::KyTransitionEntity() : KyEntity(kFlagContainer) {
    m_transition = addComponent(new KyTransitionComponent(this));
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        m_transition->tick(in.getFloat());
    });
}
