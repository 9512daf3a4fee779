#pragma once
// Choices: the font database's font names. The wiring step installs the font
// database's list with setFontNames; without one there are no choices.
#include "KyHook.h"
#include "KyNameSourceIF.h"
#include "KyStringEnumProperty.h"

class KyFontEnumProperty : public KyStringEnumProperty {
public:
    using KyStringEnumProperty::KyStringEnumProperty;

    int32_t getChoiceCount() const override {
        const KyNameSourceIF* fonts = s_fonts.get();
        return fonts ? fonts->getNameCount() : 0;
    }
    std::string getChoice(int32_t index) const override;

    static void setFontNames(const KyNameSourceIF* fonts) { s_fonts = fonts; }

private:
    inline static KyHook<const KyNameSourceIF*> s_fonts{"KyFontEnumProperty.fontNames"};
};
