/*
 * Shows a page of stacked elements in an anchored rectangle and scrolls it by itself or by touch.
 * rebuild() loads the page and measures its content. Touches and ticks move m_target, m_displayed
 * follows it smoothly, and getDrawOffset turns that into the offset drawPage uses. Scroll values
 * are authoring pixels, while rectangles and the content height are normalised. Reaching the end
 * fires a plug once and halts the ticking until resetScroll clears the flag.
 */
#include "KyUIPageLayoutEntity.h"

#include "Ky2dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyDBAsset.h"
#include "KyDBEntryProperty.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyUIDrawParams.h"

#include <algorithm>
#include <cmath>

namespace {
const KyColor kKyUIPageLayoutOutline{255, 255, 255, 255};
// criticallyDampedStep needs a positive smoothing time.
constexpr float kKyUIPageLayoutMinLag = 1e-3f;
}  // namespace

const KyTypeRecord KyUIPageLayoutEntity::kTypeRecord{"KyUIPageLayoutEntity", &KyEntity::kTypeRecord};

KyUIPageLayoutEntity::KyUIPageLayoutEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    KyProperties& p = getProperties();
    p.add(new Bool("Visible", m_visible));
    p.add(new Float("X", m_x));
    p.add(new Float("Y", m_y));
    p.add(new Float("Width", m_width));
    p.add(new Float("Height", m_height));
    m_anchor.addProperties(p);
    // Kept in a member because rebuild() asks this property for the database the entry's name is
    // looked up in.
    m_pageLayoutProperty = p.add(new KyDBEntryProperty("Page Layout", m_pageLayout, "PageLayoutDB"));
    p.add(new Bool("Scroll at Start", m_scrollAtStart));
    p.add(new Float("Scroll Speed", m_scrollSpeed));
    p.add(new Float("Scroll Lag", m_scrollLag));
    p.add(new Float("Scroll Residual Damping", m_residualDamping));
    p.add(new Bool("Touchable", m_touchable));
    p.add(new Bool("Scrolling", m_scrollingEnabled));
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    addComponent(new Ky2dLayoutComponent(this, [this](bool selected) { drawLayout(selected); }));
    // The lambdas passed in capture nothing, so they convert to plain function pointers and get
    // the entity as their argument.
    auto plug = [this](const char* name, void (*fn)(KyUIPageLayoutEntity&)) {
        m_script->addInputPlug(name, KyParamDecl(), [this, fn](const KyParams&) {
            fn(*this);
            return KyRetVal::none();
        });
    };
    plug("Show", [](KyUIPageLayoutEntity& e) { e.m_visible = true; });
    plug("Hide", [](KyUIPageLayoutEntity& e) { e.m_visible = false; });
    // Sets the flag alone: a page that has reached its end stays still until ResetScroll as well.
    plug("StartScroll", [](KyUIPageLayoutEntity& e) { e.m_scrolling = true; });
    plug("StopScroll", [](KyUIPageLayoutEntity& e) { e.m_scrolling = false; });
    plug("ResetScroll", [](KyUIPageLayoutEntity& e) { e.resetScroll(); });
    m_script->addOutputPlug("OnReachedEnd", KyParamDecl());
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) { onUITouch(params); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams& params) { onUIDraw(params); });
}

KyUIPageLayoutEntity::~KyUIPageLayoutEntity() { m_layout.clear(); }

void KyUIPageLayoutEntity::rebuild() {
    const KyAsset* db = m_pageLayoutProperty ? m_pageLayoutProperty->getDB() : nullptr;
    // No property, no database or an asset of another type all fall back to the null container.
    const KyJsonContainer& data =
        db && db->isA<KyDBAsset>() ? static_cast<const KyDBAsset*>(db)->getData() : KyJsonContainer::null;
    rebuild(m_pageLayout.empty() ? KyJsonContainer::null : data[m_pageLayout.c_str()]);
}

void KyUIPageLayoutEntity::rebuild(const KyJsonContainer& entry) {
    m_layout.load(entry);
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyVector2 inv(p.invAuthoringWidth, p.invAuthoringHeight);
    // Gaps that pull elements up can sum below zero; such a page has no
    // height to scroll through.
    m_contentHeight = std::max(0.0f, m_layout.measureHeight(inv.x * m_width, inv));
}

void KyUIPageLayoutEntity::resetScroll() {
    // Both velocities go too, or the smoothing and the fling would carry the page on from the top.
    m_displayed = m_target = m_smoothingVelocity = m_flingVelocity = 0.0f;
    m_reachedEnd = false;
}

void KyUIPageLayoutEntity::onPostLoad() {
    m_displayed = m_target = m_smoothingVelocity = m_flingVelocity = 0.0f;
    // The property has its loaded value only by now, so the flag cannot be set in the constructor.
    m_scrolling = m_scrollAtStart;
}

KyRect KyUIPageLayoutEntity::getPageRect() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect r;
    m_anchor.apply(KyRect(p.invAuthoringWidth * (p.positionX + m_x), p.invAuthoringHeight * (p.positionY + m_y),
                          p.invAuthoringWidth * m_width, p.invAuthoringHeight * m_height),
                   r);
    return r;
}

KyRect KyUIPageLayoutEntity::getRangeRect() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect s;
    // Leaves out the entity's position, unlike getPageRect; getMaxScroll uses just the height.
    m_anchor.apply(KyRect(p.invAuthoringWidth * m_x, p.invAuthoringHeight * m_y, p.invAuthoringWidth * m_width,
                          p.invAuthoringHeight * m_height),
                   s);
    return s;
}

float KyUIPageLayoutEntity::getMaxScroll() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // The way to scroll is the content plus one rectangle height: 0.5 and 0.25 at an authoring
    // height of 720 give 540.
    return (m_contentHeight + getRangeRect().height) * p.authoringHeight;
}

float KyUIPageLayoutEntity::getDrawOffset() const {
    if (!m_scrollingEnabled) return 0.0f;
    const float maxScroll = getMaxScroll();
    // An empty page of no height has nowhere to scroll: it shows from its top.
    if (!(maxScroll > 0.0f)) return 0.0f;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const float rh = getPageRect().height * p.authoringHeight;
    const float ch = m_contentHeight * p.authoringHeight;
    // The offset runs from the rectangle's height at scroll 0, with the content just below it, to
    // minus the content's height at the maximum. With rh 180, ch 360 and a maximum of 540, a
    // scroll of 180 gives 0: the content's top meets the rectangle's.
    return p.invAuthoringHeight * (rh - (ch + rh) * m_displayed / maxScroll);
}

int32_t KyUIPageLayoutEntity::drawPage(float alpha) {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    return m_layout.draw(p.depth, getPageRect(), getDrawOffset(), alpha,
                         KyVector2(p.invAuthoringWidth, p.invAuthoringHeight));
}

void KyUIPageLayoutEntity::onUIDraw(const KyParams&) {
    if (m_visible) drawPage(1.0f);
}

void KyUIPageLayoutEntity::drawLayout(bool selected) {
    if (selected)
        if (KyGfxUtil* util = KyGfxUtil::instance()) {
            KyUIDrawParams p;
            getUIDrawParams(this, p);
            util->pushMatrix(util->getMatrix() * getUIScreenToClip());
            util->drawRectangleOutline2d(p.depth, kKyUIPageLayoutOutline, getPageRect());
            util->popMatrix();
        }
    // Unlike onUIDraw this does not test m_visible, so a hidden page still draws here.
    drawPage(1.0f);
}

void KyUIPageLayoutEntity::onUITick(const KyParams& params) {
    // A drag on a stopped page still changes m_target, but m_displayed does not follow until
    // scrolling runs.
    if (!m_scrolling || m_reachedEnd) return;
    const KyTickManager* ticks = KyTickManager::instance();
    // The event's own step is used only when there is no tick manager.
    const float dt = ticks ? ticks->getRealStep() : KyParams::KyAccessor(params).getFloat();
    if (!m_dragging) {
        // The power of dt makes the fade independent of the frame rate: damping 0.75 leaves a
        // quarter of the fling after a dt of 1 and half after 0.5. The clamp matters because a
        // negative base with a fractional exponent gives NaN.
        const float k = std::pow(std::clamp(1.0f - m_residualDamping, 0.0f, 1.0f), dt);
        m_flingVelocity *= k;
        // The fling comes on top of the steady speed, so the page settles back to that speed as
        // the fling fades. During a drag the touch alone sets the target.
        m_target += (m_flingVelocity + m_scrollSpeed) * dt;
    }
    m_displayed =
        criticallyDampedStep(m_displayed, m_target, m_smoothingVelocity, std::max(m_scrollLag, kKyUIPageLayoutMinLag), dt);
    // The target is not limited in this method, so the steady speed can carry the page past its
    // maximum and end it. A drag stops at the maximum and does not pass it.
    if (m_displayed > getMaxScroll()) {
        // Set before the plug fires, so that a handler that resets the scroll is not overruled
        // afterwards.
        m_reachedEnd = true;
        kyLog("page \"%s\" (%s): OnReachedEnd\n", getName().c_str(), m_pageLayout.c_str());
        m_script->fire("OnReachedEnd");
    }
}

void KyUIPageLayoutEntity::onUITouch(const KyParams& params) {
    KyParams::KyAccessor in(params);
    // The accessor steps through the parameters, so these reads must keep the event's order:
    // touch, action, point.
    const int32_t touch = in.getInt();
    const int32_t action = in.getInt();
    const KyVector2 point = in.getVector2();
    if (!m_touchable || touch != 0) return;
    switch (action) {
    case 0: {
        const KyRect r = getPageRect();
        // A drag starts inside the page rectangle, edges included. Saving the target here lets
        // each move be measured from the press, so errors do not add up.
        if (r.x <= point.x && point.x <= r.x + r.width && r.y <= point.y && point.y <= r.y + r.height) {
            m_touchStart = point;
            m_dragging = true;
            m_targetAtTouchStart = m_target;
        }
        break;
    }
    case 1:
        // The smoothed speed at release becomes the fling, so the page runs on about as fast as it
        // was seen to move.
        m_flingVelocity = m_smoothingVelocity;
        m_dragging = false;
        break;
    case 2:
        if (!m_dragging) break;
        {
            KyUIDrawParams p;
            getUIDrawParams(this, p);
            // y grows downwards, so dragging up scrolls on: from 0.6 to 0.5 at an authoring height
            // of 720 adds 72.
            const float target = m_targetAtTouchStart - (point.y - m_touchStart.y) * p.authoringHeight;
            // The lower limit is applied last, so 0 wins should the maximum be negative.
            m_target = std::max(std::min(target, getMaxScroll()), 0.0f);
        }
        break;
    default: break;
    }
}
