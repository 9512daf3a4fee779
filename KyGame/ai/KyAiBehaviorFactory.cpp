/*
 * Files behaviours under the hash of their name and builds them from these entries. A new
 * behaviour carries a copy of its entry, from which it reports its name and priority.
 */
#include "KyAiBehaviorFactory.h"

#include "KyAiBehaviorBrakeForCorner.h"
#include "KyAiBehaviorMaintainMaxLead.h"
#include "KyHash.h"

bool KyAiBehaviorFactory::init() {
    add(KyAiBehaviorBrakeForCorner::kName, &KyAiBehaviorBrakeForCorner::create, &KyAiBehaviorBrakeForCorner::priority);
    add(KyAiBehaviorMaintainMaxLead::kName, &KyAiBehaviorMaintainMaxLead::create,
        &KyAiBehaviorMaintainMaxLead::priority);
    return true;
}

void KyAiBehaviorFactory::add(const char* name, KyAiBehavior* (*create)(), float (*priority)()) {
    // The first use of a name creates its entry; adding the name again overwrites the functions.
    KyAiBehaviorEntry& e = m_entries[hashFnv32(name)];
    e.create = create;
    e.priority = priority;
    e.nameHash = hashFnv32(name);
    e.name = name;
}

const KyAiBehaviorEntry& KyAiBehaviorFactory::find(const char* name) {
    KyAiBehaviorEntry& e = m_entries[hashFnv32(name)];
    if (e.name.empty()) {
        e.nameHash = hashFnv32(name);
        e.name = name;
    }
    return e;
}

KyAiBehavior* KyAiBehaviorFactory::createBehavior(const KyAiBehaviorEntry& entry) {
    if (!entry.create) return nullptr;
    // The caller owns the new behaviour and gives it back through destroy.
    KyAiBehavior* b = entry.create();
    b->setEntry(entry);
    return b;
}
