#pragma once
// The game's caption: one line of text in the shipped font at the bottom of
// every frame, drawn from the game's draw step. The font asset is taken from
// the asset factory on the first draw and held until release; without the
// font or the font shaders nothing is drawn.
class KyFontAsset;

class KyAppCaption {
public:
    static constexpr const char* kFontName = "DejaVuSans";
    static constexpr const char* kText = "Ostrel";

    // Main thread, once per frame after the draw handlers.
    static void draw();
    // Before the asset factory goes.
    static void release();

private:
    inline static KyFontAsset* s_font = nullptr;
    inline static bool s_tried = false;
};
