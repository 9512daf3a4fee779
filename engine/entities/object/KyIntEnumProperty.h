#pragma once
// An int chosen from a list of {name, value}; data holds the chosen entry's
// name. From baked data a name that no choice has leaves the default; from
// JSON (setValue) it sets 0. Comparisons with the default are on the int.
#include "KyBasicProperty.h"

class KyIntEnumProperty : public KyBasicProperty<int, KyProperty::kInt> {
public:
    using KyBasicProperty::KyBasicProperty;

    int32_t getType() const override { return kIntEnum; }
    void load(const KyFastContainer& properties) override;
    void setValue(const KyJsonContainer& value, bool notifyWatcher) override;
    void writeValue(KyJsonContainer& value) const override;
    void writeDefault(KyJsonContainer& value) const override;

    virtual int32_t getChoiceCount() const = 0;
    virtual const char* getChoiceName(int32_t index) const = 0;
    virtual int32_t getChoiceValue(int32_t index) const = 0;

private:
    // Index of the first choice with that name / value, -1 when none.
    int32_t findName(const char* name) const;
    const char* nameOf(int value) const;
};
