#pragma once
// A text property bound to a std::string member; texts compare byte for byte.
// onValueChanged runs whenever a load, a set or a restore changes the text.
#include "KyProperty.h"

#include <string>

class KyStringProperty : public KyProperty {
public:
    KyStringProperty(const char* name, std::string& member)
        : KyProperty(name), m_default(member), m_loaded(member), m_member(&member) {}

    int32_t getType() const override { return kString; }
    void load(const KyFastContainer& properties) override;
    void loadJson(const KyJsonContainer& properties) override;
    void save(KyJsonContainer& properties) const override;
    void setValue(const KyJsonContainer& value, bool notifyWatcher) override;
    void writeValue(KyJsonContainer& value) const override;
    void writeDefault(KyJsonContainer& value) const override;
    void captureDefault() override { m_default = *m_member; }
    void restoreLoadedValue() override { assign(m_loaded); }
    void storeLoadedValue() override { m_loaded = *m_member; }

    virtual void onValueChanged() {}

    const std::string& getValue() const { return *m_member; }
    const std::string& getDefault() const { return m_default; }

protected:
    // Replaces the text; true (after onValueChanged) when it changed.
    bool assign(const std::string& text);

    std::string m_default;
    std::string m_loaded;
    std::string* m_member;
};
