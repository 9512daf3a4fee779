#pragma once
// "Text": a string of the string database in "Rect", in the draw settings
// of "Font" (its first colour multiplied by "Color", its size by the mean of
// the x and y draw scales), laid out by the alignment and flag properties.
// The id follows the control method: "Game Pad String ID" while the game
// pad is in use, "Remote String ID" while that pad is a remote control,
// "Keyboard String ID" while the keyboard is; "String ID" otherwise or when
// the chosen one is empty. With "Random Length" above 0 the text shows as
// a reveal of that length. Draws on "OnUIDraw".
#include "KyColor.h"
#include "KyHook.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyUICinematicActor.h"

#include <cstdint>
#include <string>

class KyUICinematicTextActor : public KyUICinematicActor {
public:
    // The control methods and the pad type the ids follow.
    static constexpr int32_t kGamePad = 0, kKeyboard = 1, kRemotePadType = 3;

    // The control method now (0 game pad, 1 keyboard, 2+ touch) and the
    // device type of the pad used last; false while there is no control
    // method manager. Installed by the program's wiring step.
    struct Hooks {
        KyHook<bool(int32_t& method, int32_t& padType)> controlMethod{"KyUICinematicTextActor.controlMethod"};
    };
    static Hooks& hooks();

    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyUICinematicTextActor(); }
    KyUICinematicTextActor();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // The id shown for that state (`managed` false: no manager).
    const std::string& pickStringId(bool managed, int32_t method, int32_t padType) const;
    // The text to draw now: the picked id's string, as a reveal when asked.
    std::string getText() const;
    void draw();

    bool visible = true;
    float depth = 0.0f;
    std::string stringId;
    std::string gamePadStringId;
    std::string keyboardStringId;
    std::string remoteStringId;
    std::string font;
    KyTextLayoutOptions layout;
    KyRect rect{0.0f, 0.0f, 0.0f, 0.0f};
    KyColor color{255, 255, 255, 255};
    int32_t randomLength = 0;
};
