/*
 * Keeps an owner's properties in a flat list and passes load, save and default capture on to each
 * in turn. Lookups scan that list by name hash, which addEntry computes once from the property's
 * name. The list holds one reference per entry, given up in remove or the destructor.
 */
#include "KyProperties.h"

#include "KyFastContainer.h"
#include "KyHash.h"
#include "KyJsonContainer.h"

KyProperties::~KyProperties() {
    for (const Entry& e : m_entries) e.property->removeRef();
}

void KyProperties::addEntry(KyProperty* property) { m_entries.push_back({property, hashFnv32(property->getName())}); }

bool KyProperties::remove(KyProperty* property) {
    for (int32_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].property != property) continue;
        // Shifting closes the gap in order: removing B from A, B, C copies C into slot 1, then the
        // size drops to 2.
        for (int32_t j = i + 1; j < m_entries.size(); ++j) m_entries[j - 1] = m_entries[j];
        m_entries.resize(m_entries.size() - 1);
        // Comes last because it may delete the property, whose entry is already gone by then.
        property->removeRef();
        return true;
    }
    return false;
}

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
