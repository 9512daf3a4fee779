#pragma once
// The game's caption: one line of text at the bottom of every frame, drawn
// from the game's draw step: the string "App_Caption" of the string database
// in the font database's "Caption" style, its macros expanded. The log says
// "caption: TEXT" whenever the expanded text changes. Without that font or
// the font shaders nothing is drawn.
#include <string>

class KyAppCaption {
public:
    static constexpr const char* kFontName = "Caption";
    static constexpr const char* kStringId = "App_Caption";

    // Main thread, once per frame after the draw handlers.
    static void draw();
    // Before the font database goes.
    static void release() { s_logged.clear(); }

private:
    inline static std::string s_logged;
};
