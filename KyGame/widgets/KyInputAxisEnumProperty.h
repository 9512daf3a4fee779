#pragma once
// The name of an input axis: the choices are the "Name" of every entry
// of the "InputDB" database's "Axiss", in order (none without the game
// utility or the database).
#include "KyStringEnumProperty.h"

class KyInputAxisEnumProperty : public KyStringEnumProperty {
public:
    using KyStringEnumProperty::KyStringEnumProperty;

    int32_t getChoiceCount() const override;
    std::string getChoice(int32_t index) const override;
};
