#pragma once
// The name of an input button: the choices are the "Name" of every entry
// of the "InputDB" database's "Buttons", in order (none without the game
// utility or the database).
#include "KyStringEnumProperty.h"

class KyInputButtonEnumProperty : public KyStringEnumProperty {
public:
    using KyStringEnumProperty::KyStringEnumProperty;

    int32_t getChoiceCount() const override;
    std::string getChoice(int32_t index) const override;
};
