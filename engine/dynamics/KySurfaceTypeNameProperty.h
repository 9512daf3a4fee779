#pragma once
// A surface type chosen by name; choices: the surface names of the running
// physics service (none without it).
#include "KyStringEnumProperty.h"

class KySurfaceTypeNameProperty final : public KyStringEnumProperty {
public:
    using KyStringEnumProperty::KyStringEnumProperty;
    int32_t getChoiceCount() const override;
    std::string getChoice(int32_t index) const override;
};
