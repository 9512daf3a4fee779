#include "KyProperties.h"

#include "KyFastContainer.h"
#include "KyHash.h"
#include "KyJsonContainer.h"

KyProperties::~KyProperties() {
    for (const Entry& e : m_entries) e.property->removeRef();
}

void KyProperties::addEntry(KyProperty* property) { m_entries.push_back({property, hashFnv32(property->getName())}); }

KyProperty* KyProperties::find(const char* name) const { return findByHash(hashFnv32(name)); }

KyProperty* KyProperties::findByHash(uint32_t nameHash) const {
    for (const Entry& e : m_entries)
        if (e.nameHash == nameHash) return e.property;
    return nullptr;
}

void KyProperties::load(const KyFastContainer& properties) {
    for (const Entry& e : m_entries) e.property->load(properties);
}

void KyProperties::loadJson(const KyJsonContainer& properties) {
    for (const Entry& e : m_entries) e.property->loadJson(properties);
}

void KyProperties::save(KyJsonContainer& properties) const {
    for (const Entry& e : m_entries) e.property->save(properties);
}

void KyProperties::captureDefaults() {
    for (const Entry& e : m_entries) e.property->captureDefault();
}
