#pragma once
// A grouping entity that carries a transition of its own: it ticks its
// KyTransitionComponent on "OnUITick" (float dt). Children come from data.
#include "KyEntity.h"

class KyTransitionComponent;

class KyTransitionEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyTransitionEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyTransitionComponent* getTransition() const { return m_transition; }

private:
    KyTransitionComponent* m_transition;
};
