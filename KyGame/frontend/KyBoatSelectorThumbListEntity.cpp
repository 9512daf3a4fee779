/*
 * Lays out, draws and hit-tests a centred row of icons whose count, selection and locks are asked
 * of the owner on each use. Layout is done in local units by getItemCentre() and getItemRect(),
 * which ticking, touch and drawing share, so picture and touch areas follow the same spacing.
 * toScreen() takes local rectangles to the screen, and onUITouch() goes the opposite way for a
 * tapped point. The tick moves m_cursor towards the selected item and the draw shows it where the
 * last tick left it.
 */
#include "KyBoatSelectorThumbListEntity.h"

#include "KyBasicProperty.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTexture.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"
#include "KyUILayoutProbe.h"

const KyTypeRecord KyBoatSelectorThumbListEntity::kTypeRecord{"KyBoatSelectorThumbListEntity", &KyEntity::kTypeRecord};

namespace {
// Edges count as inside, so a point on the border of two neighbouring cells matches both; the
// touch loop takes the lower index.
bool thumbContains(const KyRect& r, const KyVector2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}
}  // namespace

KyBoatSelectorThumbListEntity::KyBoatSelectorThumbListEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Vector2 = KyBasicProperty<KyVector2, KyProperty::kVector2>;
    using Color = KyBasicProperty<KyColor, KyProperty::kColor>;
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_transition = addComponent(new KyTransitionComponent(this));

    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Visible", m_visible));
    m_anchor.addProperties(p);
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Rect", m_rect));
    p.add(new Float("Spacing", m_spacing));
    p.add(new Float("Touch Height", m_touchHeight));
    m_cursorImage.addProperty(p, "Cursor Image");
    p.add(new Vector2("Cursor Size", m_cursorSize));
    m_unlockedIcon.addProperty(p, "Unlocked Icon");
    m_lockedIcon.addProperty(p, "Locked Icon");
    p.add(new Vector2("Icon Size", m_iconSize));
    p.add(new Color("Selected Icon Color", m_selectedColor));
    p.add(new Color("Unselected Icon Color", m_unselectedColor));
    m_outlineInside.addProperty(p, "Outline Inside Texture");
    m_outlineOutside.addProperty(p, "Outline Outside Texture");
    p.add(new Color("Outline Color", m_outlineColor));
    p.add(new Float("Outline Thickness", m_outlineThickness));
    p.add(new Float("Outline Size", m_outlineSize));

    getEventMap().registerHandler("OnUITick",
                                  [this](const KyParams& params) { onUITick(KyParams::KyAccessor(params).getFloat()); });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // Index and phase are read into locals before the point, because C++ does not fix the
        // order in which call arguments are evaluated and the accessor hands out values in
        // sequence.
        const int32_t index = in.getInt();
        const int32_t phase = in.getInt();
        onUITouch(index, phase, in.getVector2());
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { onUIDraw(); });
}

// Spreads the items evenly about the middle of m_rect, whatever its width. With a middle of x =
// 150, a spacing of 48 and n = 3, the offsets are -1, 0 and 1 spacings and the centres 102, 150
// and 198; with n = 2 they are 126 and 174.
KyVector2 KyBoatSelectorThumbListEntity::getItemCentre(int32_t i, int32_t n) const {
    return {m_rect.x + m_rect.width * 0.5f + (float(i) - float(n - 1) * 0.5f) * m_spacing,
            m_rect.y + m_rect.height * 0.5f};
}

KyRect KyBoatSelectorThumbListEntity::getItemRect(int32_t i, int32_t n, const KyVector2& size) const {
    const KyVector2 c = getItemCentre(i, n);
    return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}

KyRect KyBoatSelectorThumbListEntity::toScreen(const KyUIDrawParams& p, const KyRect& local) const {
    KyRect out;
    m_anchor.apply(p.toNormalized(local), out);
    return out;
}

void KyBoatSelectorThumbListEntity::onUITick(float dt) {
    m_transition->tick(dt);
    // The transition has already been ticked, so fading goes on without an owner. m_snap also
    // stays set until a tick finds one.
    if (!m_owner) return;
    const int32_t n = m_owner->getItemCount(this);
    const KyRect target = getItemRect(m_owner->getSelectedIndex(this), n, m_cursorSize);
    // The first tick with an owner places the cursor directly; otherwise it would grow and slide
    // in from the zero rectangle it starts as.
    if (m_snap) {
        m_cursor = target;
    } else {
        // Each tick covers half of what is left: a cursor 48 units away is 24 away after one tick
        // and 12 after two. Width and height follow in the same way, so a changed cursor size
        // eases in too.
        m_cursor.x += (target.x - m_cursor.x) * 0.5f;
        m_cursor.y += (target.y - m_cursor.y) * 0.5f;
        m_cursor.width += (target.width - m_cursor.width) * 0.5f;
        m_cursor.height += (target.height - m_cursor.height) * 0.5f;
    }
    m_snap = false;
}

void KyBoatSelectorThumbListEntity::onUITouch(int32_t index, int32_t phase, const KyVector2& at) {
    // A tap counts when the first finger lifts; presses, moves and further fingers are ignored.
    if (index != 0 || phase != 1 || !m_owner) return;
    KyVector2 point;
    m_anchor.unapplyToPoint(at, point);
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // Undoes the screen mapping after the anchor has been removed: scale up to authoring units,
    // subtract the position, divide by the scale. With an authoring width of 1000, point.x = 0.5,
    // a position of 100 and a scale of 2, the local x is (500 - 100) / 2 = 200.
    const KyVector2 local((p.authoringWidth * point.x - p.positionX) / p.scaleX,
                          (p.authoringHeight * point.y - p.positionY) / p.scaleY);
    const int32_t n = m_owner->getItemCount(this);
    for (int32_t i = 0; i < n; ++i) {
        // Touch cells are one spacing wide, not one icon wide, so neighbours meet without gaps and
        // a tap between two icons still selects one.
        if (!thumbContains(getItemRect(i, n, KyVector2(m_spacing, m_touchHeight)), local)) continue;
        m_owner->onItemSelected(this, i);
        return;
    }
}

void KyBoatSelectorThumbListEntity::onUIDraw() {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!m_visible || !m_owner || !util) return;
    const int32_t n = m_owner->getItemCount(this);
    // An empty row must stop here, since the frame formula would still give a box: with the
    // default sizes and n = 0 its width is -48 + 64 = 16.
    if (n < 1) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const uint32_t modulate = uint32_t(KyGfxSortTranslucencyType::UiModulate);
    const KyRect whole(0.0f, 0.0f, 1.0f, 1.0f);
    const int32_t selected = m_owner->getSelectedIndex(this);
    {
        const KyVector2 c = getItemCentre(0, n);
        // Reaches half an outline size beyond the first and last centres. With the defaults and
        // three items it is 2 * 48 + 64 = 160 wide and 64 high; the frame drawn below uses the
        // same formula.
        const KyRect strip(c.x - m_outlineSize * 0.5f, c.y - m_outlineSize * 0.5f,
                           float(n - 1) * m_spacing + m_outlineSize, m_outlineSize);
        KyUILayoutProbe::reportWidget(KyUILayoutProbe::Kind::kStrip, getName(), toScreen(p, strip));
    }
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    for (int32_t i = 0; i < n; ++i) {
        KyTexture* icon = m_owner->isItemLocked(this, i) ? m_lockedIcon.getTexture() : m_unlockedIcon.getTexture();
        util->drawTexture2d(p.depth, icon, i == selected ? m_selectedColor : m_unselectedColor,
                            toScreen(p, getItemRect(i, n, m_iconSize)), whole, modulate);
    }
    const KyVector2 first = getItemCentre(0, n);
    const KyRect frame(first.x - m_outlineSize * 0.5f, first.y - m_outlineSize * 0.5f,
                       float(n - 1) * m_spacing + m_outlineSize, m_outlineSize);
    const KyRect screenFrame = toScreen(p, frame);
    // The border is given in screen fractions per axis, so the local thickness is scaled and
    // divided by the authoring size: 20 units at scale 1 on a width of 1000 give 0.02.
    const KyVector2 border(m_outlineThickness * p.scaleX / p.authoringWidth,
                           m_outlineThickness * p.scaleY / p.authoringHeight);
    // Larger depths lie further back: the frame at two steps is behind the cursor at one step, and
    // the icons at p.depth are in front of both.
    util->drawOutlinedBoxes(p.depth + 2.0f * kLayerStep, m_outlineInside.getTexture(), m_outlineOutside.getTexture(),
                            m_outlineColor, KyColor{0, 0, 0, 0}, border, &screenFrame, 1,
                            KyVector2(p.authoringWidth, p.authoringHeight));
    util->drawTexture2d(p.depth + kLayerStep, m_cursorImage.getTexture(), KyColor{255, 255, 255, 255},
                        toScreen(p, m_cursor), whole, modulate);
    util->popMatrix();
}
