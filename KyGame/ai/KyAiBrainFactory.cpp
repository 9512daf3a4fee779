/*
 * Maps brain names to create functions; createBrain gives the new brain the name it was found by,
 * and destroy is the matching delete.
 */
#include "KyAiBrainFactory.h"

#include "KyAiBrainDefault.h"

bool KyAiBrainFactory::init() {
    add("Default", &KyAiBrainDefault::create);
    return true;
}

KyAiBrain* KyAiBrainFactory::createBrain(const std::string& name) const {
    const auto it = m_creators.find(name);
    if (it == m_creators.end() || !it->second) return nullptr;
    KyAiBrain* brain = it->second();
    brain->setName(name);
    return brain;
}

void KyAiBrainFactory::destroy(KyAiBrain* brain) { delete brain; }
