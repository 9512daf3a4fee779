#pragma once
// Swipes on a touch screen as stunt gestures: a finger that goes down in
// the "Left Rect" (or else the "Right Rect") and moves at least "Line
// Length" UI units gives that side a letter, 'L', 'R', 'U' or 'D' (x is
// tested first, so exactly 45 degrees is horizontal); a move back within
// the length clears it. Moves are matched by where they are, releases by
// the touch id. Both letters clear "Gesture Time Out" seconds after the
// moment not both sides are held, and every tick they are handed to the
// driver of the single local player. Main thread only.
#include "KyEntity.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyVector2.h"

#include <cmath>
#include <cstdint>

class KyParams;

class KyHUDStuntGestureEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    struct Side {
        bool active = false;
        int32_t id = 0;
        KyVector2 start{0.0f, 0.0f};  // screen fractions
        char gesture = 0;
    };

    KyHUDStuntGestureEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    virtual void onUITick(const KyParams& params);
    virtual void onUITouch(const KyParams& params);
    void tick(float step);
    void touch(int32_t id, int32_t action, const KyVector2& position);
    void drawLayout(bool selected);

    // The letter of a move in screen fractions, 0 when too short.
    char classify(const KyVector2& move) const;
    const Side& getLeft() const { return m_sides[0]; }
    const Side& getRight() const { return m_sides[1]; }

private:
    KyRect sideRect(int side) const;

    KyRect m_rects[2] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    KyUIAnchor m_anchors[2];
    float m_lineLength = 10.0f;
    float m_timeOut = 0.5f;
    Side m_sides[2];
    float m_timer = 0.0f;
};
