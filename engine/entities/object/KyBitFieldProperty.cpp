/*
 * Loads, sets and saves a bool that lives in the masked bits of a shared word. Reads and writes go
 * through get and put, which leave the bits outside the mask alone.
 */
#include "KyBitFieldProperty.h"

#include "KyFastContainer.h"
#include "KyJsonContainer.h"

void KyBitFieldProperty::load(const KyFastContainer& properties) {
    put(m_default);
    bool value = false;
    // The member holds the default by now, so the watcher hears only of data that differs from the
    // default.
    if (properties[getName()].getValue(value) && value != get()) {
        put(value);
        notifyIfFlagged();
    }
    m_loaded = get();
}

void KyBitFieldProperty::loadJson(const KyJsonContainer& properties) {
    put(m_default);
    setValue(properties[getName()], notify);
    m_loaded = get();
}

void KyBitFieldProperty::setValue(const KyJsonContainer& value, bool notifyWatcher) {
    bool b = false;
    // Compares as bool: with mask 6 and word 2, get is already true, so setting true returns here
    // and the word stays 2.
    if (!value.getValue(b) || b == get()) return;
    put(b);
    if (notifyWatcher) callWatcher();
}

void KyBitFieldProperty::save(KyJsonContainer& properties) const {
    if (get() != m_default) writeValue(properties[getName()]);
}

void KyBitFieldProperty::writeValue(KyJsonContainer& value) const { value.putValue(get()); }
void KyBitFieldProperty::writeDefault(KyJsonContainer& value) const { value.putValue(m_default); }
