/*
 * Draws a scrolling vertical list and lets an item be chosen by touch or game pad. Touch events
 * only record what happened; onUITick() acts on them, running the idle, pressing and dragging
 * states and moving m_scrollPosition towards m_scrollTarget. Drawing and hit testing both place
 * items from m_scrollPosition, so they agree. Layout rectangles pass through toScreen() with one
 * of three anchors, two of which deriveAnchors() must refresh from the main one before use.
 */
#include "KyVListEntity.h"

#include "KyAssetFactory.h"
#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyGameTextBaseEntity.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStringDB.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyUILayoutProbe.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr KyColor kVListWhite{255, 255, 255, 255};

// All four edges count as inside, so a point on a border shared by two rectangles lies in both.
bool vlistContains(const KyRect& r, const KyVector2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// The overlap of two rectangles; false when they share no area.
bool vlistOverlap(const KyRect& a, const KyRect& b, KyRect& out) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Written as negated comparisons so that a NaN coordinate also counts as no overlap. Spans 0
    // to 10 and 8 to 20 overlap from 8 with a width of 2; `out` is untouched on failure.
    if (!(x1 > x0) || !(y1 > y0)) return false;
    out = KyRect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

// Property names "<prefix> Horizontal Alignment" … for one text group.
void vlistAddTextOptions(KyProperties& p, const char* horizontal, const char* vertical, const char* clip,
                         const char* wordBreak, const char* shrink, KyTextLayoutOptions& options) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    p.add(new KyStaticIntEnumProperty(horizontal, options.horizontalAlignment,
                                      KyGameTextBaseEntity::kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty(vertical, options.verticalAlignment, KyGameTextBaseEntity::kVerticalChoices));
    p.add(new Bool(clip, options.clip));
    p.add(new Bool(wordBreak, options.wordBreak));
    p.add(new Bool(shrink, options.shrinkToFit));
}

void vlistDrawOutline(const KyColor& color, float depth, const KyRect& rect) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawRectangleOutline2d(depth, color, rect);
    util->popMatrix();
}
}  // namespace

const KyTypeRecord KyVListEntity::kTypeRecord{"KyVListEntity", &KyEntity::kTypeRecord};

KyVListEntity::Hooks& KyVListEntity::hooks() {
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static Hooks h{KyHook<void(int32_t)>("KyVListEntity.playUISound", &KyGameUtil::playUISfx)};
    return h;
}

KyVListEntity::KyVListEntity() : KyEntity(0) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Color = KyBasicProperty<KyColor, KyProperty::kColor>;
    m_script = addComponent(new KyScriptComponent(this, 120, true));

    KyProperties& p = getProperties();
    p.add(new Bool("Initially Visible", m_visible));
    p.add(new Rect("Clip Rect", m_clipRect));
    p.add(new Float("Spacing", m_spacing));
    p.add(new Float("Scroll Lag", m_scrollLag));
    p.add(new Float("Scroll Residual Damping", m_scrollResidualDamping));
    p.add(new Float("Scroll Threshold", m_scrollThreshold));
    p.add(new Rect("Scroll Bar Rect", m_scrollBarRect));
    p.add(new Color("Scroll Bar Fill Color", m_scrollBarFillColor));
    p.add(new Color("Scroll Bar Back Color", m_scrollBarBackColor));
    p.add(new Rect("Touch Rect", m_touchRect));
    m_frameImage.addProperty(p, "Frame Image");
    m_frameSelectedImage.addProperty(p, "Frame Selected Image");
    m_framePressedImage.addProperty(p, "Frame Pressed Image");
    p.add(new Rect("Frame Rect", m_frameRect));
    p.add(new Rect("Image Rect", m_imageRect));
    p.add(new Rect("Name Rect", m_nameRect));
    p.add(new KyFontEnumProperty("Name Font", m_nameFont));
    vlistAddTextOptions(p, "Name Horizontal Alignment", "Name Vertical Alignment", "Name Clip", "Name Wordbreak",
                        "Name ShrinkToFit", m_nameOptions);
    m_lockImage.addProperty(p, "Lock Image");
    p.add(new Rect("Lock Rect", m_lockRect));
    p.add(new Rect("Unlock Rect", m_unlockRect));
    p.add(new KyFontEnumProperty("Unlock Font", m_unlockFont));
    vlistAddTextOptions(p, "Unlock Horizontal Alignment", "Unlock Vertical Alignment", "Unlock Clip",
                        "Unlock Wordbreak", "Unlock ShrinkToFit", m_unlockOptions);
    p.add(new Float("ExtraScrollMin", m_extraScrollMin));
    p.add(new Float("ExtraScrollMax", m_extraScrollMax));
    m_anchor.addProperties(p);
    p.add(new Bool("Play Nav Sfx", m_playNavSfx));

    // "OnFocus" fires on each call, even if the list already had the focus or no KyUI exists.
    m_script->addInputPlug("SetFocus", KyParamDecl(), [this](const KyParams&) {
        if (KyUI* ui = KyUI::instance()) ui->setFocus(this);
        m_script->fire("OnFocus");
        return KyRetVal::none();
    });
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        m_visible = true;
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        m_visible = false;
        return KyRetVal::none();
    });
    for (const char* output : {"NavUp", "NavDown", "NavLeft", "NavRight", "OnFocus"})
        m_script->addOutputPlug(output, KyParamDecl());

    getEventMap().registerHandler(
        "OnUITick", [this](const KyParams& params) { onUITick(KyParams::KyAccessor(params).getFloat()); });
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // Read in a statement of its own: the accessor hands out parameters in sequence, while C++
        // does not fix the order in which function arguments are evaluated.
        const int32_t button = in.getInt();
        onUIGamePad(button, in.getBool());
    });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // The sequence is touch number, kind, then position, so these reads must keep their order.
        const int32_t touch = in.getInt();
        const int32_t kind = in.getInt();
        onUITouch(touch, kind, in.getVector2());
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { onUIDraw(); });
    deriveAnchors();
}

KyVListEntity::~KyVListEntity() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    // The cache holds one created asset per name, so each is released exactly once.
    for (auto& entry : m_itemTextures)
        if (factory && entry.second) factory->releaseAsset(entry.second);
    m_itemTextures.clear();
}

// The anchor properties may have changed since the constructor derived the other two anchors.
void KyVListEntity::onPostLoad() { deriveAnchors(); }

// ---------------------------------------------------------------- geometry

void KyVListEntity::deriveAnchors() {
    // An anchor that stretches from top to bottom would stretch each item as well, so items hang
    // from the top instead. In the same way the scroll bar is held to the left and keeps its
    // width. The clip rectangle still uses the stretching anchor.
    m_itemAnchor = m_anchor;
    if (m_itemAnchor.vertical == KyUIAnchor::kTopBottom) m_itemAnchor.vertical = KyUIAnchor::kTop;
    m_scrollBarAnchor = m_anchor;
    if (m_scrollBarAnchor.horizontal == KyUIAnchor::kLeftRight) m_scrollBarAnchor.horizontal = KyUIAnchor::kLeft;
}

KyRect KyVListEntity::toScreen(const KyUIAnchor& anchor, const KyRect& rect) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    anchor.apply(p.toNormalized(rect), out);
    return out;
}

KyRect KyVListEntity::getClipScreenRect() const { return toScreen(m_anchor, m_clipRect); }

bool KyVListEntity::clipImage(const KyRect& rect, const KyRect& clip, KyRect& drawn, KyRect& source) {
    // Rejecting empty rectangles here keeps the divisions below from dividing by zero.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) return false;
    // A rectangle from y 0.2 with height 0.4, clipped to start at 0.3, is drawn from 0.3 with
    // height 0.3, and its source starts at 0.25 with height 0.75.
    if (!vlistOverlap(rect, clip, drawn)) return false;
    // The share of the picture that stays starts where the cut edge now
    // lies; with only the left (top) edge cut that is 1 - the kept share.
    source = KyRect((drawn.x - rect.x) / rect.width, (drawn.y - rect.y) / rect.height, drawn.width / rect.width,
                    drawn.height / rect.height);
    return true;
}

float KyVListEntity::getMaxScroll() {
    // The clip height as the anchor stretches it, in layout units at the
    // list's own scale of 1.
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    p.scaleX = p.scaleY = 1.0f;
    KyRect clip;
    m_anchor.apply(p.toNormalized(m_clipRect), clip);
    const float h = clip.height * p.authoringHeight;
    const int32_t n = getItemCount();
    // Ten items with spacing 50 and touch height 50 in a clip height of 200, with no extra scroll,
    // give 9 * 50 + 50 - 200 = 300. Two items give -100, and the lower bound below then makes the
    // scroll range empty.
    const float extent = float(n - 1) * m_spacing + m_touchRect.height + m_extraScrollMax - h;
    return std::max(-m_extraScrollMin, extent);
}

void KyVListEntity::clampScrollTarget() {
    // getMaxScroll() never returns less than -m_extraScrollMin, so the two bounds cannot cross.
    m_scrollTarget = std::min(m_scrollTarget, getMaxScroll());
    m_scrollTarget = std::max(m_scrollTarget, -m_extraScrollMin);
}

// Moves only the target, so the list glides there over the following ticks. With spacing and touch
// height 50, a clip height of 200 and no extra scroll, item 5 ends at 300, so a target of 0
// becomes 100. For an item taller than the clip the second test decides, which shows its lower
// end.
void KyVListEntity::scrollIntoView(int32_t index) {
    const float top = float(index) * m_spacing;
    if (top - m_scrollTarget - m_extraScrollMin < 0.0f) m_scrollTarget = top - m_extraScrollMin;
    if (m_clipRect.height < top + m_touchRect.height - m_scrollTarget + m_extraScrollMax)
        m_scrollTarget = top + m_touchRect.height - m_clipRect.height + m_extraScrollMax;
}

void KyVListEntity::setSelectedIndex(int32_t index, bool scroll) {
    m_selectedIndex = index;
    const int32_t n = getItemCount();
    // A single item has nowhere to scroll to, and n - 1 would be a zero divisor.
    if (scroll && n > 1) {
        // Spreads the items evenly over the scroll range: the first maps to its start and the last
        // to its end. With 5 items and a range of 0 to 100, index 2 gives 50.
        const float position = float(index) * (m_extraScrollMin + getMaxScroll()) / float(n - 1) - m_extraScrollMin;
        // Target and position are set together and both velocities cleared, so the list jumps
        // there without gliding.
        m_scrollTarget = m_scrollPosition = position;
        m_scrollVelocity = m_flingVelocity = 0.0f;
    }
    onSelectionChanged(index);
}

KyTexture* KyVListEntity::getItemTexture(const std::string& name) {
    auto it = m_itemTextures.find(name);
    // A name found here costs no factory call. Names that fail below are not cached, so they are
    // tried again on the next draw and appear once the asset exists.
    if (it != m_itemTextures.end()) return it->second ? it->second->getTexture() : nullptr;
    if (name.empty()) return nullptr;
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory || !factory->doesAssetExist<KyTextureAsset>(name.c_str())) return nullptr;
    KyTextureAsset* asset = factory->createAsset<KyTextureAsset>(name.c_str(), 0);
    if (!asset) return nullptr;
    // The list keeps this asset until its destructor releases it.
    m_itemTextures.emplace(name, asset);
    return asset->getTexture();
}

// ---------------------------------------------------------------- drawing

bool KyVListEntity::drawTexture(const KyUIAnchor& anchor, KyTexture* texture, const KyRect& rect, float depthOffset,
                                const KyColor& color) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || color.a == 0) return false;
    KyRect drawn, source;
    if (!clipImage(toScreen(anchor, rect), getClipScreenRect(), drawn, source)) return false;
    // Without a texture the rectangle is filled with the plain colour, so callers that want
    // nothing drawn must test the texture first.
    if (!texture) texture = util->getWhiteTexture();
    if (!texture) return false;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawTexture2d(p.depth + depthOffset, texture, color, drawn, source,
                        uint32_t(KyGfxSortTranslucencyType::UiModulate));
    util->popMatrix();
    return true;
}

bool KyVListEntity::drawImage(const KyUIAnchor& anchor, const KyUIImageProperty& image, const KyRect& rect,
                              float depthOffset, const KyColor& color) {
    return drawTexture(anchor, image.getTexture(), rect, depthOffset, color);
}

bool KyVListEntity::drawRect(const KyUIAnchor& anchor, const KyRect& rect, float depthOffset, const KyColor& color) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || color.a == 0) return false;
    KyRect drawn, source;
    // Only the cut rectangle matters for a solid fill; the source share is not used.
    if (!clipImage(toScreen(anchor, rect), getClipScreenRect(), drawn, source)) return false;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawFilledRectangle2d(p.depth + depthOffset, color, drawn);
    util->popMatrix();
    return true;
}

void KyVListEntity::drawText(const KyUIAnchor& anchor, const char* text, const KyFont* font,
                             const KyFontDrawParams& params, const KyRect& rect, uint32_t flags, float depthOffset,
                             float scale, float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !text || !*text || params.color.a == 0) return;
    const KyRect clip = getClipScreenRect();
    KyRect screen = toScreen(anchor, rect), overlap;
    // This only skips text that lies fully outside. Text that is partly inside is cut by the clip
    // rectangle in the draw parameters.
    if (!vlistOverlap(screen, clip, overlap)) return;
    KyFontDrawParams drawParams = params;
    drawParams.size *= scale;
    drawParams.clip = true;
    drawParams.clipRect = clip;
    KyFontDraw& fontDraw = util->getFontDraw();
    // Scaled text should grow around its own centre, not the corner of its rectangle. The bounds
    // are measured with the scaled size, then the rectangle is scaled about their centre: with the
    // centre at 0.5, x 0.4 and width 0.2 at scale 2 become 0.3 and 0.4. Negative bounds leave the
    // rectangle as it is.
    if (scale != 1.0f) {
        const KyRect bounds =
            fontDraw.measureStringBounds(font, text, drawParams, screen, flags, fontDraw.authoringAspect,
                                         KyVector2(0.0f, 0.0f));
        if (bounds.width >= 0.0f && bounds.height >= 0.0f) {
            const float cx = bounds.x + bounds.width * 0.5f, cy = bounds.y + bounds.height * 0.5f;
            screen = KyRect(cx + (screen.x - cx) * scale, cy + (screen.y - cy) * scale, screen.width * scale,
                            screen.height * scale);
        }
    }
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    fontDraw.drawString(p.depth + depthOffset, font, text, drawParams, screen, flags, alpha, KyVector2(0.0f, 0.0f),
                        int(KyGfxSortTranslucencyType::UiModulate));
}

void KyVListEntity::drawLocalizedText(const KyUIAnchor& anchor, const std::string& id, const KyFont* font,
                                      const KyFontDrawParams& params, const KyRect& rect, uint32_t flags,
                                      float depthOffset, float scale, float alpha) {
    if (id.empty()) return;
    KyStringDB* strings = KyStringDB::instance();
    if (!strings) return;
    // The local string keeps the characters alive until drawText() returns.
    const std::string text = strings->getString(id.c_str());
    drawText(anchor, text.c_str(), font, params, rect, flags, depthOffset, scale, alpha);
}

void KyVListEntity::drawFontText(const KyUIAnchor& anchor, const char* text, const std::string& font,
                                 const KyTextLayoutOptions& options, const KyRect& rect, float depthOffset,
                                 float alpha) {
    const KyFontDB* fonts = KyFontDB::instance();
    if (!fonts) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(font.c_str());
    drawText(anchor, text, entry.getFont(), entry.params, rect, options.toFontDrawFlags(), depthOffset, 1.0f, alpha);
}

void KyVListEntity::draw(float alpha) {
    // fmax() returns the other operand for a NaN, so a NaN alpha becomes 0. The clamp keeps the
    // result within a byte; 0.5 gives 128.
    const float a = std::round(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f);
    const KyColor color{255, 255, 255, uint8_t(a)};
    const KyUI* ui = KyUI::instance();
    const bool focused = ui && ui->hasFocus(this);
    const int32_t n = getItemCount();
    for (int32_t i = 0; i < n; ++i) {
        const KyVector2 origin = itemOrigin(i, m_spacing, m_scrollPosition);
        const KyUIImageProperty* frame = &m_frameImage;
        // The pressed frame takes precedence over the selected one, but only while the list has
        // the focus.
        if (focused && i == m_pressedIndex)
            frame = &m_framePressedImage;
        else if (i == m_selectedIndex)
            frame = &m_frameSelectedImage;
        // The test is needed because drawTexture() would paint a white block for a missing
        // texture. Depth offsets in layer steps are -3 for the frame, -2 for the unlock text, -1
        // for the lock, 0 for the name and 2 for the picture.
        if (frame->getTexture())
            drawImage(m_itemAnchor, *frame, atOrigin(m_frameRect, origin), -3.0f * kLayerStep, color);

        // One string serves the picture name, the unlock text and the item name. It is cleared
        // before each request so that an item which writes nothing does not show the previous
        // value.
        m_scratchText.clear();
        getItemImage(i, m_scratchText);
        if (KyTexture* texture = getItemTexture(m_scratchText))
            drawTexture(m_itemAnchor, texture, atOrigin(m_imageRect, origin), 2.0f * kLayerStep, color);

        if (isItemLocked(i)) {
            if (m_lockImage.getTexture())
                drawImage(m_itemAnchor, m_lockImage, atOrigin(m_lockRect, origin), -kLayerStep, color);
            m_scratchText.clear();
            getItemLockedText(i, m_scratchText);
            if (!m_scratchText.empty())
                drawFontText(m_itemAnchor, m_scratchText.c_str(), m_unlockFont, m_unlockOptions,
                             atOrigin(m_unlockRect, origin), -2.0f * kLayerStep, alpha);
        }

        m_scratchText.clear();
        getItemText(i, m_scratchText);
        if (!m_scratchText.empty())
            drawFontText(m_itemAnchor, m_scratchText.c_str(), m_nameFont, m_nameOptions, atOrigin(m_nameRect, origin),
                         0.0f, alpha);

        drawItem(i, origin, alpha);
    }

    const float m = -m_extraScrollMin, M = getMaxScroll();
    // No scroll bar is drawn when everything fits, which also keeps the divisions below away from
    // an empty range.
    if (!(M > m)) return;
    const float s = m_scrollPosition;
    // The damped position may lie outside the range for a while, so the thumb is held at the ends.
    const float position = s <= m ? 0.0f : (s >= M ? 1.0f : (s - m) / (M - m));
    const float barHeight = m_scrollBarRect.height;
    // The thumb takes the visible share of the whole length. A clip height of 200, a range of 300
    // and a bar of 100 give a thumb of 40, leaving 60 to travel, so halfway it sits 30 down.
    const float thumb = m_clipRect.height / ((M - m) + m_clipRect.height) * barHeight;
    KyRect thumbRect = m_scrollBarRect;
    thumbRect.height = thumb;
    thumbRect.y += (barHeight - thumb) * position;
    drawRect(m_scrollBarAnchor, thumbRect, -2.0f * kLayerStep, m_scrollBarFillColor);
    drawRect(m_scrollBarAnchor, m_scrollBarRect, -kLayerStep, m_scrollBarBackColor);
}

void KyVListEntity::drawLayout(bool selected) {
    deriveAnchors();
    if (selected) {
        KyUIDrawParams p;
        getUIDrawParams(this, p);
        // The item outlines are drawn without an item origin, so they show the layout rectangles
        // where they were set, whatever the scroll position.
        vlistDrawOutline(kVListWhite, p.depth, toScreen(m_itemAnchor, m_touchRect));
        vlistDrawOutline(kVListWhite, p.depth, getClipScreenRect());
        vlistDrawOutline(kVListWhite, p.depth, toScreen(m_scrollBarAnchor, m_scrollBarRect));
        if (const KyFontDB* fonts = KyFontDB::instance()) {
            vlistDrawOutline(fonts->getFont(m_nameFont.c_str()).params.color, p.depth,
                             toScreen(m_itemAnchor, m_nameRect));
            vlistDrawOutline(fonts->getFont(m_unlockFont.c_str()).params.color, p.depth,
                             toScreen(m_itemAnchor, m_unlockRect));
        }
    }
    draw(1.0f);
}

void KyVListEntity::onUIDraw() {
    if (!m_visible) return;
    deriveAnchors();
    // Must be paired with endOwner() around the drawing; the early return for a hidden list comes
    // before both.
    KyUILayoutProbe::beginOwner(
        KyUILayoutProbe::reportWidget(KyUILayoutProbe::Kind::kFocusable, getName(), getClipScreenRect()));
    draw(1.0f);
    KyUILayoutProbe::endOwner();
}

// ---------------------------------------------------------------- input

void KyVListEntity::onUITouch(int32_t touch, int32_t kind, const KyVector2& point) {
    // Only the first touch drives the list; further fingers are ignored.
    if (!m_visible || touch != 0) return;
    switch (kind) {
    case 0:
        // A second touch down is ignored until a tick has dealt with the release of the first.
        if (!m_touchHeld) {
            m_touchDownPending = true;
            m_touchHeld = true;
            m_touchPoint = point;
        }
        break;
    // m_touchHeld stays set until the tick has run, so a tap that starts and ends between two
    // ticks is still seen.
    case 1: m_touchReleased = true; break;
    case 2: m_touchPoint = point; break;
    default: break;
    }
}

KyRect KyVListEntity::listArea() {
    const int32_t n = getItemCount();
    // These are the tops of the first and last items. Taking their minimum and maximum below also
    // covers a negative spacing. An area wholly outside the clip gets a negative size, which
    // handleTouchDown() rejects.
    const float a = m_touchRect.y - m_scrollPosition;
    const float b = float(n - 1) * m_spacing - m_scrollPosition + m_touchRect.y;
    const float x0 = std::max(m_clipRect.x, m_touchRect.x);
    const float x1 = std::min(m_clipRect.x + m_clipRect.width, m_touchRect.x + m_touchRect.width);
    const float y0 = std::max(m_clipRect.y, std::min(a, b));
    const float y1 = std::min(m_clipRect.y + m_clipRect.height, std::max(a, b) + m_touchRect.height);
    return toScreen(m_anchor, KyRect(x0, y0, x1 - x0, y1 - y0));
}

bool KyVListEntity::isOverItem(int32_t index, const KyVector2& point) const {
    const KyRect r = atOrigin(m_touchRect, itemOrigin(index, m_spacing, m_scrollPosition));
    return vlistContains(toScreen(m_itemAnchor, r), point);
}

void KyVListEntity::handleTouchDown() {
    const int32_t n = getItemCount();
    const KyRect area = listArea();
    if (area.width < 0.0f || area.height < 0.0f || !vlistContains(area, m_touchPoint)) return;
    // A drag is measured from this target, not from the previous tick, so rounding does not build
    // up.
    m_targetAtTouchDown = m_scrollTarget;
    m_touchDownPoint = m_touchPoint;
    if (KyUI* ui = KyUI::instance()) ui->setFocus(this);
    m_script->fire("OnFocus");
    // A touch between items can only drag. If it lies on an item, the loop turns it into a press,
    // and the first match wins where touch rectangles meet.
    m_touchState = kDragging;
    for (int32_t i = 0; i < n; ++i)
        if (isOverItem(i, m_touchPoint)) {
            m_pressedIndex = i;
            m_touchState = kPressing;
            break;
        }
}

void KyVListEntity::onUITick(float dt) {
    if (!m_visible) return;
    deriveAnchors();
    // Comes before the scroll position moves, so the touch is tested against the positions left by
    // the previous tick.
    if (m_touchDownPending) handleTouchDown();
    if (m_touchState == kIdle) {
        // The damping is the share of speed lost per unit of time, raised to dt so that the tick
        // length does not matter: 0.75 over half a unit keeps 0.25 ^ 0.5 = 0.5 of the speed. The
        // maximum keeps a damping above 1 from giving a negative base.
        m_flingVelocity *= std::pow(std::max(0.0f, 1.0f - m_scrollResidualDamping), dt);
        m_scrollTarget += m_flingVelocity * dt;
        clampScrollTarget();
    }
    if (m_scrollLag > 0.0f) {
        m_scrollPosition = criticallyDampedStep(m_scrollPosition, m_scrollTarget, m_scrollVelocity, m_scrollLag, dt);
    } else {
        // No lag: the position is the target.
        m_scrollPosition = m_scrollTarget;
        // A release copies this velocity into the fling, so without lag a drag ends with no fling.
        m_scrollVelocity = 0.0f;
    }

    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // Touch points are normalised, so they are scaled to layout units to compare with
    // m_scrollThreshold and m_spacing. A move of 0.01 on a width of 1280 is 12.8.
    const float dx = (m_touchPoint.x - m_touchDownPoint.x) * p.authoringWidth;
    const float dy = (m_touchPoint.y - m_touchDownPoint.y) * p.authoringHeight;
    if (m_touchState == kPressing) {
        // Leaving the item or moving past the threshold turns the press into a drag for good, so
        // releasing later does not press the item. The drag block below runs in the same tick.
        if (m_touchHeld && (std::fabs(dx) > m_scrollThreshold || std::fabs(dy) > m_scrollThreshold ||
                            !isOverItem(m_pressedIndex, m_touchPoint)))
            m_touchState = kDragging;
        else if (m_touchReleased) {
            m_touchState = kIdle;
            // The selection changes before the press is reported, and only if a different item was
            // pressed.
            if (m_pressedIndex != m_selectedIndex) {
                m_selectedIndex = m_pressedIndex;
                onSelectionChanged(m_selectedIndex);
            }
            onItemPressed(m_selectedIndex);
        }
    }
    if (m_touchState == kDragging) {
        if (m_touchHeld) {
            // The contents follow the finger: a dy of -30 raises the target by 30. The position
            // was already stepped above, so it reacts on the next tick.
            m_scrollTarget = m_targetAtTouchDown - dy;
            clampScrollTarget();
        }
        if (m_touchReleased) {
            // The list continues at the speed it had at the moment of release.
            m_flingVelocity = m_scrollVelocity;
            m_touchState = kIdle;
        }
    }
    if (m_touchState == kIdle) m_pressedIndex = -1;
    // Cleared only after both states have seen them. This also ends a touch that began outside the
    // list and never left the idle state.
    if (m_touchReleased) m_touchHeld = m_touchReleased = false;
    m_touchDownPending = false;
}

void KyVListEntity::fireNavigation(const char* output) {
    m_script->fire(output);
    if (!m_playNavSfx) return;
    const KyScriptPlug* plug = m_script->getPlug(output);
    // An unconnected output stays silent, so pushing against the end of the list gives no sound
    // when there is nowhere to go.
    if (plug && plug->getConnectionCount() > 0) hooks().playUISound(0);
}

// Unlike setSelectedIndex(), this scrolls just far enough to show the item. The sound plays
// whatever m_playNavSfx says.
void KyVListEntity::selectByPad(int32_t index) {
    m_selectedIndex = index;
    onSelectionChanged(index);
    scrollIntoView(index);
    hooks().playUISound(0);
}

void KyVListEntity::onUIGamePad(int32_t button, bool pressed) {
    const KyUI* ui = KyUI::instance();
    if (!m_visible || !pressed || !ui || !ui->hasFocus(this)) return;
    const int32_t n = getItemCount();
    switch (button) {
    case 0:
        // At the first item the press leaves the list through "NavUp", and at the last item
        // through "NavDown". With an index of -1, down selects item 0.
        if (m_selectedIndex - 1 >= 0)
            selectByPad(m_selectedIndex - 1);
        else
            fireNavigation("NavUp");
        break;
    case 1:
        if (m_selectedIndex + 1 < n)
            selectByPad(m_selectedIndex + 1);
        else
            fireNavigation("NavDown");
        break;
    case 2: fireNavigation("NavLeft"); break;
    case 3: fireNavigation("NavRight"); break;
    case 4:
        // The index is checked because setSelectedIndex() stores what it is given and the item
        // count may have changed since.
        if (m_selectedIndex >= 0 && m_selectedIndex < n) onItemPressed(m_selectedIndex);
        break;
    default: break;
    }
}
