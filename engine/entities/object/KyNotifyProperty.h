#pragma once
// A value-less property: setting it with notify calls the watcher, whatever
// the value holds; it loads and saves nothing.
#include "KyProperty.h"

class KyNotifyProperty : public KyProperty {
public:
    using KyProperty::KyProperty;

    int32_t getType() const override { return kNotify; }
    void load(const KyFastContainer&) override {}
    void loadJson(const KyJsonContainer&) override {}
    void save(KyJsonContainer&) const override {}
    void setValue(const KyJsonContainer&, bool notifyWatcher) override {
        if (notifyWatcher) callWatcher();
    }
    void writeValue(KyJsonContainer&) const override {}
    void writeDefault(KyJsonContainer&) const override {}
    void captureDefault() override {}
    void restoreLoadedValue() override {}
    void storeLoadedValue() override {}
};
