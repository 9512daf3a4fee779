#pragma once
// Choices: the font database's font names. The font database installs its
// list with setFontNames; without one there are no choices.
#include "KyNameSourceIF.h"
#include "KyStringEnumProperty.h"

class KyFontEnumProperty : public KyStringEnumProperty {
public:
    using KyStringEnumProperty::KyStringEnumProperty;

    int32_t getChoiceCount() const override { return s_fonts ? s_fonts->getNameCount() : 0; }
    std::string getChoice(int32_t index) const override;

    static void setFontNames(const KyNameSourceIF* fonts) { s_fonts = fonts; }

private:
    inline static const KyNameSourceIF* s_fonts = nullptr;
};
