#pragma once
// Tests trigger volumes against instigators once per frame, in the tick
// phase "Triggers": every instigator's previous world position becomes its
// current one, the current one is computed anew, and every active trigger
// entity compares the two for each instigator whose kind mask meets its own.
//
// Registration changes made while the triggers are being tested (by script
// handlers) wait until the end of the pass. An instigator or trigger entity
// removed during the pass is no longer tested or reported in it: its record
// is masked off / its slot emptied at once, and a trigger destroyed inside
// its own test stops testing. Main thread only (checked in debug and sanitizer
// builds).
#include "KyArray.h"
#include "KySystemComponent.h"
#include "KyThreadCheck.h"
#include "KyVector3.h"

#include <cstdint>

class KyInstigatorComponent;
class KyTransformComponent;
class KyTriggerEntity;

class KyTriggerManager final : public KySystemComponentT<KyTriggerManager> {
public:
    static constexpr const char* kComponentName = "KyTriggerManager";

    // World positions (m) and radii of one instigator at the last two frames.
    struct Instigator {
        KyInstigatorComponent* component;
        KyTransformComponent* transform;
        uint32_t mask;  // 0 once removed during a pass
        KyVector3 previousPosition;
        float previousRadius;
        KyVector3 currentPosition;
        float currentRadius;
    };

    KyTriggerManager();
    ~KyTriggerManager() override;

    // Registers tick in "Triggers" and becomes the instigator components'
    // registry.
    bool init();
    void release() override;

    void addInstigator(KyInstigatorComponent* component);
    void removeInstigator(KyInstigatorComponent* component);
    // Previous and current position := the position now, so the jump is not
    // seen as a crossing.
    void snapInstigator(KyInstigatorComponent* component);
    void addTriggerEntity(KyTriggerEntity* entity);
    void removeTriggerEntity(KyTriggerEntity* entity);
    // Called by a trigger entity's destructor: drops every pointer to it,
    // pending ones included.
    void forgetTriggerEntity(KyTriggerEntity* entity);

    void tick(float step);

    const KyArray<Instigator>& getInstigators() const { return m_instigators; }
    const KyArray<KyTriggerEntity*>& getTriggerEntities() const { return m_triggers; }
    bool isInPass() const { return m_inPass; }
    // True inside a pass once the trigger being tested has been destroyed.
    bool isCurrentTriggerGone() const { return m_currentGone; }

    // Development switches "TriggerManager/Draw Instigators" and
    // "TriggerManager/Draw Trigger Entities".
    bool drawInstigators = false;
    bool drawTriggerEntities = false;

private:
    Instigator makeRecord(KyInstigatorComponent* component) const;
    void removeInstigatorNow(KyInstigatorComponent* component);
    void removeTriggerNow(KyTriggerEntity* entity);
    void compactTriggers();

    KyArray<Instigator> m_instigators;
    KyArray<KyTriggerEntity*> m_triggers;
    bool m_inPass = false;
    KyArray<KyTriggerEntity*> m_pendingTriggerAdditions;
    KyArray<KyTriggerEntity*> m_pendingTriggerRemovals;
    KyArray<Instigator> m_pendingInstigatorAdditions;
    KyArray<KyInstigatorComponent*> m_pendingInstigatorRemovals;
    KyTriggerEntity* m_current = nullptr;
    bool m_currentGone = false;
    bool m_triggerSlotsEmptied = false;
    KyThreadCheck m_threadCheck;
};
