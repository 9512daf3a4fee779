#pragma once
// A word-wrapped localised text of a page: "StringID" in the font entry
// "Font" of the font database, aligned by "Align" ("Right", "Center",
// "RightEaLeft": right, but left while an East-Asian language is active;
// anything else left). The text is looked up at every measure and draw, so
// a change of language shows at once.
#include "KyUIPageLayoutElement.h"

#include <cstdint>
#include <string>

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

    std::string m_font;
    std::string m_stringID;
    Align m_align = kLeft;
};
