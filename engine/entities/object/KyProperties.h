#pragma once
// An owner's property list, in the order the properties were added. Each
// entry keeps the reference its creator obtained (none is added) and the
// 32-bit FNV-1a hash of the name, computed once. Destroying the list drops
// one reference of every property.
#include "KyArray.h"
#include "KyProperty.h"

class KyFastContainer;
class KyJsonContainer;

class KyProperties {
public:
    struct Entry {
        KyProperty* property;
        uint32_t nameHash;
    };

    KyProperties() = default;
    KyProperties(const KyProperties&) = delete;
    KyProperties& operator=(const KyProperties&) = delete;
    ~KyProperties();

    // Takes over the caller's reference and returns the same pointer.
    template <typename P>
    P* add(P* property) {
        addEntry(property);
        return property;
    }

    // Takes the property out of the list, keeping the others' order, and
    // drops the list's reference; false (nothing changed) when it is not here.
    bool remove(KyProperty* property);

    // The first property added under this name; null when none.
    KyProperty* find(const char* name) const;
    KyProperty* findByHash(uint32_t nameHash) const;

    int32_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    KyProperty* operator[](int32_t i) const { return m_entries[i].property; }

    // Whole-list operations in list order; `properties` is the owner's
    // "Properties" object (absent objects leave every default).
    void load(const KyFastContainer& properties);
    void loadJson(const KyJsonContainer& properties);
    void save(KyJsonContainer& properties) const;
    void captureDefaults();

private:
    void addEntry(KyProperty* property);

    KyArray<Entry> m_entries;
};
