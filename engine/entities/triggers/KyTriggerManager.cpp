/*
 * Runs the trigger pass once per tick: it shifts each instigator's current position and radius to
 * previous, reads new ones, then lets each trigger test the records. Handlers fired by a test can
 * add, remove or destroy triggers and instigators, so while m_inPass is set neither main array is
 * resized: additions wait in pending lists, removed entries are blanked in place, and the arrays
 * are settled after the pass. Instigator components arrive through the free functions that init
 * installs in their registry; triggers call the manager directly.
 */
#include "KyTriggerManager.h"

#include "KyEntity.h"
#include "KyInstigatorComponent.h"
#include "KyTickManager.h"
#include "KyTriggerEntity.h"

#include <cstring>
#include <initializer_list>

namespace {
// Looks the manager up at call time, so the hook does nothing while there is none.
void registryAdd(KyInstigatorComponent* c) {
    if (KyTriggerManager* m = KyTriggerManager::instance()) m->addInstigator(c);
}
void registryRemove(KyInstigatorComponent* c) {
    if (KyTriggerManager* m = KyTriggerManager::instance()) m->removeInstigator(c);
}
void registrySnap(KyInstigatorComponent* c) {
    if (KyTriggerManager* m = KyTriggerManager::instance()) m->snapInstigator(c);
}
}  // namespace

KyTriggerManager::KyTriggerManager() {
    m_instigators.reserve(8);
    m_triggers.reserve(8);
    m_pendingTriggerAdditions.reserve(8);
    m_pendingTriggerRemovals.reserve(8);
    m_pendingInstigatorAdditions.reserve(8);
    m_pendingInstigatorRemovals.reserve(8);
}

KyTriggerManager::~KyTriggerManager() {
    KyInstigatorComponent::Registry& r = KyInstigatorComponent::registry();
    // Clears the hooks only if the add hook is still the one installed here, so a registry taken
    // over by other code is left alone.
    if (r.addInstigator == &registryAdd) r = KyInstigatorComponent::Registry();
}

bool KyTriggerManager::init() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyTriggerManager");
    if (KyTickManager* t = KyTickManager::instance()) t->registerHandler(this, &KyTriggerManager::tick, KyTickPhase::Triggers);
    KyInstigatorComponent::Registry& r = KyInstigatorComponent::registry();
    r.addInstigator = &registryAdd;
    r.removeInstigator = &registryRemove;
    r.snapInstigator = &registrySnap;
    return true;
}

void KyTriggerManager::release() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyTriggerManager");
    // The registry hooks stay until the destructor, so components can still be removed after the
    // ticks stop.
    if (KyTickManager* t = KyTickManager::instance()) t->unregisterHandlers(this);
}

// The mask is copied once, while position and radius are read again each tick. Previous starts
// equal to current, so being enabled inside a volume is not a crossing in itself.
KyTriggerManager::Instigator KyTriggerManager::makeRecord(KyInstigatorComponent* component) const {
    Instigator r;
    r.component = component;
    KyEntity* owner = component->getOwner();
    r.transform = owner ? owner->getTransform() : nullptr;
    r.mask = component->getMask();
    r.currentPosition = r.transform ? r.transform->getWorldTransform().transformPoint(component->offset)
                                    : component->offset;
    r.previousPosition = r.currentPosition;
    r.currentRadius = r.previousRadius = component->radius;
    return r;
}

void KyTriggerManager::addInstigator(KyInstigatorComponent* component) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyTriggerManager");
    if (!component) return;
    Instigator r = makeRecord(component);
    // A test in progress holds references into m_instigators, which growing the array could move.
    if (m_inPass)
        m_pendingInstigatorAdditions.push_back(r);
    else
        m_instigators.push_back(r);
}

void KyTriggerManager::removeInstigator(KyInstigatorComponent* component) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyTriggerManager");
    if (!m_inPass) {
        removeInstigatorNow(component);
        return;
    }
    m_pendingInstigatorRemovals.push_back(component);
    // The component may be about to be destroyed: the rest of this pass must
    // neither test nor report it.
    for (Instigator& r : m_instigators) {
        if (r.component == component && r.mask != 0) {
            // Mask 0 shares no bit with a trigger's mask, so matches() rejects the record.
            r.mask = 0;
            break;
        }
    }
}

void KyTriggerManager::removeInstigatorNow(KyInstigatorComponent* component) {
    int32_t n = m_instigators.size();
    for (int32_t i = 0; i < n; ++i) {
        if (m_instigators[i].component != component) continue;
        m_instigators[i] = m_instigators[n - 1];
        m_instigators.resize(n - 1);
        return;
    }
}

// Hides a teleport from the triggers: after a jump from 0 to 100, the next tick compares 100 with
// 100 instead of 0 with 100, unless the owner moves again.
void KyTriggerManager::snapInstigator(KyInstigatorComponent* component) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyTriggerManager");
    for (Instigator& r : m_instigators) {
        if (r.component != component) continue;
        KyVector3 p = r.transform ? r.transform->getWorldTransform().transformPoint(component->offset)
                                  : component->offset;
        r.previousPosition = r.currentPosition = p;
    }
}

void KyTriggerManager::addTriggerEntity(KyTriggerEntity* entity) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyTriggerManager");
    if (!entity) return;
    if (m_inPass)
        m_pendingTriggerAdditions.push_back(entity);
    else
        m_triggers.push_back(entity);
}

void KyTriggerManager::removeTriggerEntity(KyTriggerEntity* entity) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyTriggerManager");
    if (!m_inPass) {
        removeTriggerNow(entity);
        return;
    }
    // Its slot is emptied at once (compacted after the pass, order kept),
    // which is where the queued removal would take it from.
    for (KyTriggerEntity*& t : m_triggers) {
        if (t == entity) {
            t = nullptr;
            m_triggerSlotsEmptied = true;
            return;
        }
    }
    // Reached when the trigger is not in the array, as when it was activated during this pass and
    // is still among the pending additions.
    m_pendingTriggerRemovals.push_back(entity);
}

void KyTriggerManager::removeTriggerNow(KyTriggerEntity* entity) {
    int32_t n = m_triggers.size();
    for (int32_t i = 0; i < n; ++i) {
        if (m_triggers[i] != entity) continue;
        // Closes the gap without changing the test order: removing index 1 of 4 moves 2 pointers
        // down.
        if (n - i - 1 > 0)
            std::memmove(static_cast<void*>(&m_triggers[i]), &m_triggers[i + 1],
                         sizeof(KyTriggerEntity*) * size_t(n - i - 1));
        m_triggers.resize(n - 1);
        return;
    }
}

// Called from the trigger's destructor. Unlike removeTriggerEntity it also clears duplicates and
// queued changes, and marks the trigger under test as gone so that report() can stop the test.
void KyTriggerManager::forgetTriggerEntity(KyTriggerEntity* entity) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyTriggerManager");
    if (m_inPass) {
        for (KyTriggerEntity*& t : m_triggers) {
            if (t == entity) {
                t = nullptr;
                m_triggerSlotsEmptied = true;
            }
        }
        if (m_current == entity) m_currentGone = true;
    } else {
        // Repeats until a call removes nothing: two entries of the trigger among 3 give sizes 3, 2
        // and 1, then one call without effect.
        for (int32_t before = -1; before != m_triggers.size();) {
            before = m_triggers.size();
            removeTriggerNow(entity);
        }
    }
    // Queued changes of a destroyed trigger would otherwise land on a new
    // trigger built at the same address later in the pass.
    for (KyArray<KyTriggerEntity*>* pending : {&m_pendingTriggerAdditions, &m_pendingTriggerRemovals}) {
        int32_t kept = 0;
        for (int32_t i = 0; i < pending->size(); ++i)
            if ((*pending)[i] != entity) (*pending)[kept++] = (*pending)[i];
        pending->resize(kept);
    }
}

void KyTriggerManager::compactTriggers() {
    if (!m_triggerSlotsEmptied) return;
    int32_t kept = 0;
    // kept never passes i, so entries move down in place and keep their order.
    for (int32_t i = 0; i < m_triggers.size(); ++i)
        if (m_triggers[i]) m_triggers[kept++] = m_triggers[i];
    m_triggers.resize(kept);
    m_triggerSlotsEmptied = false;
}

void KyTriggerManager::tick(float /*step*/) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyTriggerManager");
    // All positions are read before the first test, so a handler that moves an entity affects the
    // next tick's reading. The component is dereferenced here, so it must be removed before it is
    // destroyed.
    for (Instigator& r : m_instigators) {
        r.previousPosition = r.currentPosition;
        r.previousRadius = r.currentRadius;
        r.currentPosition = r.transform ? r.transform->getWorldTransform().transformPoint(r.component->offset)
                                        : r.component->offset;
        r.currentRadius = r.component->radius;
    }

    m_inPass = true;
    // Triggers added during the pass wait in the pending list, so the array
    // neither grows nor moves here; emptied slots are skipped.
    for (int32_t i = 0; i < m_triggers.size(); ++i) {
        KyTriggerEntity* t = m_triggers[i];
        if (!t) continue;
        m_current = t;
        m_currentGone = false;
        t->testInstigators(m_instigators);
    }
    m_current = nullptr;
    m_currentGone = false;
    m_inPass = false;

    compactTriggers();
    // Additions go before removals, so a trigger or instigator added and then removed during the
    // pass ends up out. The other way round, the removal would find nothing and the pointer would
    // stay in the array.
    for (KyTriggerEntity* t : m_pendingTriggerAdditions) m_triggers.push_back(t);
    m_pendingTriggerAdditions.clear();
    for (KyTriggerEntity* t : m_pendingTriggerRemovals) removeTriggerNow(t);
    m_pendingTriggerRemovals.clear();
    for (const Instigator& r : m_pendingInstigatorAdditions) m_instigators.push_back(r);
    m_pendingInstigatorAdditions.clear();
    for (KyInstigatorComponent* c : m_pendingInstigatorRemovals) removeInstigatorNow(c);
    m_pendingInstigatorRemovals.clear();

    // Comes after the arrays are settled, so there are no emptied slots to call.
    if (drawTriggerEntities)
        for (KyTriggerEntity* t : m_triggers) t->drawDebug();
}
