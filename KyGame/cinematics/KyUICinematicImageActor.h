#pragma once
// "Image": an image (or, without one, a filled rectangle) in "Rect", tinted
// by "Color", turned about its centre by "Rot Offset" plus a spin of "Rot
// Speed" that runs on the system clock (not on timeline time, so it keeps
// turning while the timeline holds), mirrored by "Flip X" and "Flip Y",
// with the game's glitch effect while "Glitch" is above 0 and "Glitch
// Image" is loaded, or through the game's AR shader. Draws on "OnUIDraw".
#include "KyColor.h"
#include "KyRect.h"
#include "KyUICinematicActor.h"
#include "KyUIImageProperty.h"

struct KyMatrix;

class KyUICinematicImageActor : public KyUICinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyUICinematicImageActor(); }
    KyUICinematicImageActor();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // The source rectangle (u, v, width, height) the flips give.
    KyRect getSourceRect() const;
    // Radians at `clock` seconds of system time.
    float getAngle(double clock) const;
    // T(-c) S(A) Rz(angle) S(1/A) T(c) for the centre c of `rect` (screen
    // fractions) and the authoring aspect A: a turn that looks circular.
    static KyMatrix rotationAbout(const KyRect& rect, float aspect, float angle);
    void draw();

    bool visible = true;
    float depth = 0.0f;
    KyUIImageProperty image;
    KyRect rect{0.0f, 0.0f, 0.0f, 0.0f};
    KyColor color{255, 255, 255, 255};
    KyUIImageProperty glitchImage;
    float glitch = 0.0f;
    float rotOffset = 0.0f;  // radians
    float rotSpeed = 0.0f;   // radians per second
    bool flipX = false;
    bool flipY = false;
    bool arShader = false;
};
