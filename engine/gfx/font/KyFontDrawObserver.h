#pragma once
// Told of every text KyFontDraw queues or draws (main thread, or the
// drawing thread under kDrawNow): the layout checks' view of the UI. Its
// rectangles are screen fractions of the target after the 2D matrix, y down.
#include "KyRect.h"

#include <cstdint>
#include <string>

class KyFontDrawObserver {
public:
    struct Text {
        std::string text;       // as drawn: macros expanded, case forced
        KyRect box;             // the rectangle the caller gave (zero size: a point the text hangs from)
        KyRect drawn;           // what its glyphs' ink covers, not cut to the box; negative size for none
        bool missingGlyph = false;  // a code point the font has no glyph of (drawn as its "?")
        uint32_t flags = 0;     // KyFontText's drawing flags
        float alpha = 1.0f;
    };
    virtual ~KyFontDrawObserver() = default;
    virtual void onText(const Text& text) = 0;
};
