/*
 * Loads, sets and saves a bound text, with assign as the single place that changes it and reports
 * whether it did. Both loads reset to the default, apply the data if it is a string, then record
 * the result for restoreLoadedValue.
 */
#include "KyStringProperty.h"

#include "KyFastContainer.h"
#include "KyJsonContainer.h"

bool KyStringProperty::assign(const std::string& text) {
    if (*m_member == text) return false;
    *m_member = text;
    onValueChanged();
    return true;
}

void KyStringProperty::load(const KyFastContainer& properties) {
    // The reset goes through assign as well, so that what the text stands
    // for (a held asset) never outlives the text.
    assign(m_default);
    const KyFastContainer v = properties[getName()];
    // The change is judged against the default just restored: with default "a", data "b" notifies
    // even if the text was "b" before the load.
    if (v.getType() == KyJsonContainer::kString) {
        if (assign(std::string(v.asCString()))) notifyIfFlagged();
    }
    m_loaded = *m_member;
}

void KyStringProperty::loadJson(const KyJsonContainer& properties) {
    assign(m_default);
    setValue(properties[getName()], notify);
    m_loaded = *m_member;
}

void KyStringProperty::setValue(const KyJsonContainer& value, bool notifyWatcher) {
    if (value.getType() != KyJsonContainer::kString) return;
    // assign stands first so that the text is stored even when notifyWatcher is false.
    if (assign(value.asString()) && notifyWatcher) callWatcher();
}

void KyStringProperty::save(KyJsonContainer& properties) const {
    if (*m_member == m_default) return;
    writeValue(properties[getName()]);
}

void KyStringProperty::writeValue(KyJsonContainer& value) const { value.putValue(*m_member); }
void KyStringProperty::writeDefault(KyJsonContainer& value) const { value.putValue(m_default); }
