#pragma once
// A text chosen from a list. The choices are offered to whoever lets a user
// pick; loading and setting do not check the text against them.
#include "KyStringProperty.h"

class KyStringEnumProperty : public KyStringProperty {
public:
    using KyStringProperty::KyStringProperty;

    int32_t getType() const override { return kStringEnum; }
    virtual int32_t getChoiceCount() const = 0;
    // The i-th choice; "" outside the list.
    virtual std::string getChoice(int32_t index) const = 0;
};
