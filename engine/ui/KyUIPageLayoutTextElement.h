#pragma once
// A word-wrapped localised text of a page: "StringID" in the font entry
// "Font" of the font database, aligned by "Align" ("Right", "Center",
// "RightEaLeft": right, but left while an East-Asian language is active;
// anything else left). The text is looked up at every measure and draw, so
// a change of language shows at once; its prepared form (macros expanded,
// case forced) and its wrapped height are kept until the text, the font's
// parameters, the width or the flags change (a text with macros is
// prepared again each time, its height kept while the result stays).
#include "KyFontDrawParams.h"
#include "KyUIPageLayoutElement.h"

#include <cstdint>
#include <string>

class KyFont;

class KyUIPageLayoutTextElement final : public KyUIPageLayoutElement {
public:
    enum Align : int32_t { kLeft = 0, kRight = 1, kCenter = 2, kRightEastAsianLeft = 3 };

    explicit KyUIPageLayoutTextElement(const KyJsonContainer& element);

    float measureHeight(float width, const KyVector2& invAuthoringSize) override;
    void draw(float depth, const KyRect& rect, float topOffset, float alpha,
              const KyVector2& invAuthoringSize) override;

    // Word wrap plus the alignment's flag for the current language.
    uint32_t getFontDrawFlags() const;
    const std::string& getStringID() const { return m_stringID; }
    const std::string& getFontName() const { return m_font; }

private:
    const char* getText() const;
    // The prepared form of `text` for these case flags.
    const std::string& prepare(const char* text, int32_t caseFlags);

    std::string m_font;
    std::string m_stringID;
    Align m_align = kLeft;

    // The text last prepared and what it gave.
    std::string m_source;
    std::string m_prepared;
    int32_t m_caseFlags = 0;
    bool m_prepareEachTime = true;
    // The last measure.
    bool m_measured = false;
    const KyFont* m_measuredFont = nullptr;
    KyFontDrawParams m_measuredParams;
    float m_measuredWidth = 0.0f, m_measuredAspect = 0.0f;
    uint32_t m_measuredFlags = 0;
    float m_height = 0.0f;
};
