#pragma once
// Raw bytes bound to a byte array. It has no default: it is always saved,
// and a load or set that finds no binary data keeps the array as it was (the
// watcher still runs).
#include "KyArray.h"
#include "KyProperty.h"

class KyBlobProperty : public KyProperty {
public:
    KyBlobProperty(const char* name, KyArray<uint8_t>& bytes) : KyProperty(name), m_bytes(&bytes) {}

    int32_t getType() const override { return kBlob; }
    void load(const KyFastContainer& properties) override;
    void loadJson(const KyJsonContainer& properties) override;
    void save(KyJsonContainer& properties) const override;
    void setValue(const KyJsonContainer& value, bool notifyWatcher) override;
    void writeValue(KyJsonContainer& value) const override;
    void writeDefault(KyJsonContainer&) const override {}
    void captureDefault() override {}
    void restoreLoadedValue() override {}
    void storeLoadedValue() override {}

private:
    KyArray<uint8_t>* m_bytes;
};
