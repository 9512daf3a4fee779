#pragma once
// The name of an asset type, chosen from the asset factory's sorted list of
// registered types, read live (no choices without a factory). `onChange`
// runs after every load, set or restore that changes the text.
#include "KyStringEnumProperty.h"

#include <functional>

class KyAssetTypeEnumProperty : public KyStringEnumProperty {
public:
    using KyStringEnumProperty::KyStringEnumProperty;

    int32_t getChoiceCount() const override;
    std::string getChoice(int32_t index) const override;
    void onValueChanged() override {
        if (onChange) onChange();
    }

    std::function<void()> onChange;
};
