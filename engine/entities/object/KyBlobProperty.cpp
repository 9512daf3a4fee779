/*
 * Moves raw bytes between the bound array and the two container kinds. The property keeps only a
 * pointer, so the array must outlive it.
 */
#include "KyBlobProperty.h"

#include "KyDataUtil.h"
#include "KyFastContainer.h"
#include "KyJsonContainer.h"

void KyBlobProperty::load(const KyFastContainer& properties) {
    // The result is not checked, because the watcher is told whether or not bytes were found.
    properties[getName()].getValue(*m_bytes);
    notifyIfFlagged();
}

void KyBlobProperty::loadJson(const KyJsonContainer& properties) { setValue(properties[getName()], notify); }

void KyBlobProperty::setValue(const KyJsonContainer& value, bool notifyWatcher) {
    KyDataUtil::getValue(value, *m_bytes);
    if (notifyWatcher) callWatcher();
}

// There is no default to compare with, so the entry is written each time.
void KyBlobProperty::save(KyJsonContainer& properties) const { writeValue(properties[getName()]); }

void KyBlobProperty::writeValue(KyJsonContainer& value) const { KyDataUtil::putValue(value, *m_bytes); }
