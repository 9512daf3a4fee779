#pragma once
// The UI's text placement choices and their font drawing flags.
// Horizontal: "left" 0, "center" 4, "right" 1, "right-ea-left" 6 (right,
// but left while the language is East-Asian); vertical: "top" 2, "center" 4,
// "bottom" 3, "baseline" 5.
#include <cstdint>

class KyProperties;

struct KyTextLayoutOptions {
    static constexpr int32_t kLeft = 0, kRight = 1, kCenter = 4, kRightEastAsianLeft = 6;
    static constexpr int32_t kTop = 2, kBottom = 3, kMiddle = 4, kBaseline = 5;

    int32_t horizontalAlignment = kLeft;
    int32_t verticalAlignment = kTop;
    bool clip = false;
    bool wordBreak = false;
    bool shrinkToFit = false;

    // "Horizontal Alignment", "Vertical Alignment", "Clip", "Wordbreak" and
    // "ShrinkToFit", bound to this record, appended in that order.
    void addProperties(KyProperties& properties);
    // KyFontText's drawing flags; "right-ea-left" reads the string
    // database's East-Asian flag (right without a string database).
    uint32_t toFontDrawFlags() const;

    bool operator==(const KyTextLayoutOptions&) const = default;
};
