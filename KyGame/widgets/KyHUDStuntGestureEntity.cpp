/*
 * Turns finger strokes in a left and a right screen area into one gesture letter per side and
 * passes them to the local human driver. Touch events record where a stroke began and reclassify
 * it as the finger moves; the UI tick expires old gestures and copies the current pair to the
 * driver. The two sides share one timer, so their gestures expire together.
 */
#include "KyHUDStuntGestureEntity.h"

#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyDriverEntity.h"
#include "KyGfxUtil.h"
#include "KyHumanDriver.h"
#include "KyParams.h"
#include "KyStaticIntEnumProperty.h"
#include "KyTickManager.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"

namespace {
// The anchor codes of KyUIAnchor, for the two prefixed sets.
const KyStaticIntEnumProperty::Entry kGestureHorizontalAnchors[] = {
    {"none", KyUIAnchor::kNone}, {"left", KyUIAnchor::kLeft}, {"right", KyUIAnchor::kRight},
    {"left-right", KyUIAnchor::kLeftRight}, {nullptr, 0}};
const KyStaticIntEnumProperty::Entry kGestureVerticalAnchors[] = {
    {"none", KyUIAnchor::kNone}, {"top", KyUIAnchor::kTop}, {"bottom", KyUIAnchor::kBottom},
    {"top-bottom", KyUIAnchor::kTopBottom}, {nullptr, 0}};

// All four edges count as inside. Where the two areas overlap or touch, the callers' loops test
// the left one first and stop there.
bool gestureInside(const KyRect& r, const KyVector2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}
}  // namespace

const KyTypeRecord KyHUDStuntGestureEntity::kTypeRecord{"KyHUDStuntGestureEntity", &KyEntity::kTypeRecord};

KyHUDStuntGestureEntity::KyHUDStuntGestureEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    KyProperties& p = getProperties();
    // The columns must stay in the order in which the loop below uses them, and the row number is
    // the side index: 0 for left, 1 for right.
    const char* const names[2][5] = {
        {"Left Rect", "Left Horizontal Anchor", "Left Horizontal Ratio", "Left Vertical Anchor", "Left Vertical Ratio"},
        {"Right Rect", "Right Horizontal Anchor", "Right Horizontal Ratio", "Right Vertical Anchor",
         "Right Vertical Ratio"}};
    for (int s = 0; s < 2; ++s) {
        p.add(new KyBasicProperty<KyRect, KyProperty::kRect>(names[s][0], m_rects[s]));
        p.add(new KyStaticIntEnumProperty(names[s][1], m_anchors[s].horizontal, kGestureHorizontalAnchors));
        p.add(new Float(names[s][2], m_anchors[s].horizontalRatio));
        p.add(new KyStaticIntEnumProperty(names[s][3], m_anchors[s].vertical, kGestureVerticalAnchors));
        p.add(new Float(names[s][4], m_anchors[s].verticalRatio));
    }
    p.add(new Float("Line Length", m_lineLength));
    p.add(new Float("Gesture Time Out", m_timeOut));
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) { onUITouch(params); });
}

void KyHUDStuntGestureEntity::onUITick(const KyParams&) {
    const KyTickManager* ticks = KyTickManager::instance();
    // Time comes from the tick manager and the event's own parameters are ignored. Without a
    // manager the step is 0, so the expiry timer stands still.
    tick(ticks ? ticks->getRealStep() : 0.0f);
}

void KyHUDStuntGestureEntity::onUITouch(const KyParams& params) {
    KyParams::KyAccessor in(params);
    // The reads must follow the order of the event's parameters: touch id, action, position.
    const int32_t id = in.getInt();
    const int32_t action = in.getInt();
    touch(id, action, in.getVector2());
}

KyRect KyHUDStuntGestureEntity::sideRect(int side) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    m_anchors[side].apply(p.toNormalized(m_rects[side]), out);
    return out;
}

// Scales the move from screen fractions to authoring units, so that length and direction are
// judged in the units of "Line Length". At 1280 by 720 a move of (0.1, 0.05) becomes (128, 36) and
// yields 'R'. Returns 0 for a stroke that is too short.
char KyHUDStuntGestureEntity::classify(const KyVector2& move) const {
    const KyUI* ui = KyUI::instance();
    const float x = move.x * (ui ? ui->getAuthoringWidth() : 1.0f);
    const float y = move.y * (ui ? ui->getAuthoringHeight() : 1.0f);
    const float squared = x * x + y * y;
    // The second test matters when the line length is 0: it stops a motionless touch from dividing
    // by zero.
    if (squared < m_lineLength * m_lineLength || !(squared > 0.0f)) return 0;
    const float length = std::sqrt(squared);
    const float nx = x / length, ny = y / length;
    // The limit lies just under the cosine of 45 degrees, and the horizontal tests come first, so
    // an exact diagonal such as (100, 100) counts as 'R'. Negative y is up.
    if (nx < -0.707f) return 'L';
    if (nx > 0.707f) return 'R';
    if (ny < -0.707f) return 'U';
    if (ny > 0.707f) return 'D';
    return 0;
}

void KyHUDStuntGestureEntity::touch(int32_t id, int32_t action, const KyVector2& position) {
    const KyRect rects[2] = {sideRect(0), sideRect(1)};
    if (action == 0) {
        for (int s = 0; s < 2; ++s)
            if (gestureInside(rects[s], position)) {
                // A later press in the same area takes the side over with its own id and start
                // point. The previous gesture is left standing until a move or the timeout changes
                // it.
                m_sides[s].active = true;
                m_sides[s].id = id;
                m_sides[s].start = position;
                break;
            }
    } else if (action == 1) {
        // A release is matched by id, so it counts even when the finger has left the area. The
        // gesture is kept and lasts until the timer in tick runs out.
        if (id == m_sides[0].id)
            m_sides[0].active = false;
        else if (id == m_sides[1].id)
            m_sides[1].active = false;
    } else if (action == 2) {
        for (int s = 0; s < 2; ++s)
            if (gestureInside(rects[s], position)) {
                // Measures from the stroke's start and not from the last move, so slow strokes
                // still add up. A finger drawn back near its start sets the gesture to 0 again.
                m_sides[s].gesture = classify(KyVector2(position.x - m_sides[s].start.x, position.y - m_sides[s].start.y));
                break;
            }
    }
}

void KyHUDStuntGestureEntity::tick(float step) {
    // The timer is held at zero only while both sides are pressed. With one finger or none it runs
    // on, and once it passes the timeout both gestures are cleared on each tick until both sides
    // are down.
    if (m_sides[0].active && m_sides[1].active) {
        m_timer = 0.0f;
    } else {
        m_timer += step;
        if (m_timer > m_timeOut) m_sides[0].gesture = m_sides[1].gesture = 0;
    }
    const KyBoatManager* manager = KyBoatManager::instance();
    // Requires exactly one local human boat, which also ensures that the list is not empty when
    // its front is taken.
    if (!manager || manager->getLocalHumanBoats().size() != 1) return;
    const KyDriverEntity* driver = manager->getLocalHumanBoats().front()->getDriverEntity();
    // The type check must precede the static cast, which does no checking of its own.
    if (!driver || !driver->isA<KyHumanDriver>()) return;
    KyHumanDriver* human = const_cast<KyHumanDriver*>(static_cast<const KyHumanDriver*>(driver));
    // Written on every tick, zeros included, so an expired gesture is cleared on the driver too.
    human->onScreenGestures[0] = m_sides[0].gesture;
    human->onScreenGestures[1] = m_sides[1].gesture;
}

void KyHUDStuntGestureEntity::drawLayout(bool selected) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!selected || !util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    // Outlines the same rectangles that touches are tested against, so the layout view shows the
    // real touch areas.
    for (int s = 0; s < 2; ++s) util->drawRectangleOutline2d(p.depth, KyColor(255, 255, 255, 255), sideRect(s));
    util->popMatrix();
}
