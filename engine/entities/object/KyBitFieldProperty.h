#pragma once
// A bool stored as bits of a 32-bit word: true when any mask bit is set;
// setting true sets every mask bit, false clears them.
#include "KyProperty.h"

class KyBitFieldProperty : public KyProperty {
public:
    KyBitFieldProperty(const char* name, uint32_t& word, uint32_t mask)
        : KyProperty(name), m_word(&word), m_mask(mask) {
        m_default = m_loaded = get();
    }

    int32_t getType() const override { return kBool; }
    void load(const KyFastContainer& properties) override;
    void loadJson(const KyJsonContainer& properties) override;
    void save(KyJsonContainer& properties) const override;
    void setValue(const KyJsonContainer& value, bool notifyWatcher) override;
    void writeValue(KyJsonContainer& value) const override;
    void writeDefault(KyJsonContainer& value) const override;
    void captureDefault() override { m_default = get(); }
    void restoreLoadedValue() override { put(m_loaded); }
    void storeLoadedValue() override { m_loaded = get(); }

    bool get() const { return (*m_word & m_mask) != 0; }
    void put(bool value) { *m_word = value ? (*m_word | m_mask) : (*m_word & ~m_mask); }
    bool getDefault() const { return m_default; }

private:
    bool m_default = false;
    bool m_loaded = false;
    uint32_t* m_word;
    uint32_t m_mask;
};
