#pragma once
// The label of a settings widget: a font of the font database, the layout
// options and a string id, drawn into a screen rect. Its properties are
// "Font", "Horizontal Alignment", "Vertical Alignment", "Clip",
// "Wordbreak", "ShrinkToFit" and "String ID", appended in that order. An
// empty id draws nothing; a missing one shows "@" and the id. Main thread
// only.
#include "KyRect.h"
#include "KyTextLayoutOptions.h"

#include <string>

class KyProperties;

class KyWidgetLabel {
public:
    void addProperties(KyProperties& properties);
    // At `depth` (UI modulate) with the font entry's own parameters.
    void draw(float depth, const KyRect& rect, float alpha) const;

    const std::string& getFont() const { return m_font; }
    const std::string& getStringId() const { return m_stringId; }

private:
    std::string m_font;
    KyTextLayoutOptions m_layout;
    std::string m_stringId;
};
